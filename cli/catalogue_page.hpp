#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/object_pictures.hpp"

namespace vellmora::cli {

// One file's part of the catalogue: its objects with their thumbnails as
// PNG files, prepared on its own (on a worker thread) before it joins the
// page.
struct CatalogueFile {
  std::string file;
  bool loaded = false;
  std::string reason;  // why a file that did not load is not shown
  std::vector<ShownObject> objects;
  std::vector<std::vector<uint8_t>> pngs;  // per object; empty for no picture
};

// Encodes the picture each object shows (each distinct picture once).
CatalogueFile PrepareCatalogueFile(const ObjectPictures& file);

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
  std::string Html() const;

  size_t ObjectCount() const { return objects_.size(); }
  size_t PictureCount() const { return pictures_.size(); }

 private:
  // The index of `png` among the page's pictures, adding it when new.
  int PictureIndex(const std::vector<uint8_t>& png);

  nlohmann::ordered_json objects_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json rejected_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json pictures_ = nlohmann::ordered_json::array();
  std::map<std::array<uint8_t, 32>, int> picture_index_;  // by SHA-256 of the PNG file
};

// The page's Content-Security-Policy: nothing from outside the page; only
// its own script and style, named by their hashes; pictures only from data
// addresses.
std::string CataloguePolicy();

}  // namespace vellmora::cli
