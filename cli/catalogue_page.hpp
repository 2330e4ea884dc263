#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/object_pictures.hpp"

namespace vellmora::cli {

// One distinct picture of a file, encoded for the page: the digest of its
// PNG file, by which the page stores it once, and the file in base64.
struct CataloguePicture {
  std::array<uint8_t, 32> digest{};
  std::string base64;
};

// One file's share of the catalogue, prepared on its own (on a worker thread)
// before it joins the page: every object's card data as JSON text that is
// safe in the page's script block, with the picture it shows left to the
// page, which numbers the pictures of all files.
struct CatalogueFile {
  std::string file;
  bool loaded = false;
  std::string reason;  // why a file that did not load is not shown
  // Per object: its JSON object without the closing brace and without the
  // "thumbnail" member, and the index into `pictures` of what it shows (-1
  // for no picture).
  std::vector<std::string> cards;
  std::vector<int> card_pictures;
  std::vector<CataloguePicture> pictures;  // each distinct picture once
};

// Encodes the picture each object shows (each distinct picture once) and
// writes each object's card data.
CatalogueFile PrepareCatalogueFile(const ObjectFile& file);

// The pieces of a file's share: an object's card, showing `picture` (an
// index into `file.pictures`, or -1 for none), and a picture's PNG file
// (its index; -1 for an empty file).
void AddCatalogueCard(CatalogueFile& file, const ObjectEntry& object, int picture);
int AddCataloguePicture(CatalogueFile& file, const std::vector<uint8_t>& png);

// The self-contained catalogue page of many object files: the page's
// template, style and script with the data of every object in a JSON block,
// from which the script builds the cards. Each distinct thumbnail is stored
// once, however many objects show it. The page loads nothing from outside
// itself, and its policy forbids that it does.
class CataloguePage {
 public:
  // Adds the objects of a file that loaded, or the file to the list of files
  // not shown, with its reason.
  void Add(const CatalogueFile& file);
  // Writes the page to `path` (replacing a file there, never following a
  // link, only once the whole page is written); when it cannot, says why,
  // and a page there before is left as it was.
  OutcomeRecord Write(const std::string& path) const;

  size_t ObjectCount() const { return object_count_; }
  size_t PictureCount() const { return picture_count_; }

 private:
  // The JSON texts of the page's data block, built as files are added: for
  // each file that adds any, its objects and its new pictures, each a list
  // of array items without brackets. Kept file by file so that a page of
  // thousands of files is never copied as it grows.
  std::vector<std::string> file_objects_;
  std::vector<std::string> file_pictures_;
  size_t object_count_ = 0;
  size_t picture_count_ = 0;
  nlohmann::ordered_json rejected_ = nlohmann::ordered_json::array();
  // A SHA-256 digest's first eight bytes are as evenly spread as any hash.
  struct DigestHash {
    size_t operator()(const std::array<uint8_t, 32>& digest) const {
      uint64_t value = 0;
      for (int i = 0; i < 8; ++i) value = value << 8 | digest[static_cast<size_t>(i)];
      return static_cast<size_t>(value);
    }
  };
  // The page's number of each picture, by the SHA-256 of its PNG file.
  std::unordered_map<std::array<uint8_t, 32>, int, DigestHash> picture_index_;
};

// The page's Content-Security-Policy: nothing from outside the page; only
// its own script and style, named by their hashes; pictures only from data
// addresses.
std::string CataloguePolicy();

}  // namespace vellmora::cli
