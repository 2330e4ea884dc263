#pragma once

// The reading model: one object file read into one value, with everything the
// viewer shows for it once every object has been selected in turn. Reading
// calls no window and writes no file; the command-line tool prints the value,
// and the viewer's routines (parse_iff.hpp) read the file with the same steps
// (resources.hpp).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_reader.hpp"
#include "base/outcome.hpp"
#include "base/picture.hpp"
#include "base/picture_loader.hpp"
#include "reader/resources.hpp"

namespace vellmora {

// A message box as the viewer shows it: its title (the application title when
// the box names none) and its text.
struct ShownMessage {
  std::string title;
  std::string text;
};

// One object, as the details area shows it when its list entry is selected.
struct ObjectEntry {
  int index = 0;  // its place in the list and in the map's object list
  std::string name;
  int16_t id = 0;
  int32_t offset = 0;          // file offset of its object chunk
  int16_t catalog_id = 0;      // the id that links it to its texts and thumbnail
  int32_t catalog_index = -1;  // its catalogue-strings entry, or -1
  int16_t thumb_index = -1;    // its bitmap entry, or -1
  int picture = 0;             // the image-list number shown (from 1); 0 for the no-thumbnail sign
  int16_t price = 0;
  uint8_t room_flags = 0;
  uint8_t type_flags = 0;
  std::string room;  // the texts shown for the room and type bytes
  std::string type;
  std::string catalog_name;
  std::string catalog_desc;

  bool operator==(const ObjectEntry&) const = default;
};

// A bitmap entry of the map with the low 16 bits of its chunk's size.
struct BitmapEntry {
  int32_t offset = 0;
  int32_t id = 0;
  int32_t size = 0;
};

struct ObjectFile {
  std::string path;
  // kOk for a file that loaded; kNotAnIff, kNoResourceMap or kFailed for one
  // the viewer rejects with `message`; kCannotOpen for one it cannot open.
  OutcomeRecord outcome;
  std::optional<ShownMessage> message;
  // The object count caption when the load wrote one ("Number of Objects: N").
  std::optional<std::string> caption;
  // Set for a file that loaded.
  std::optional<ResourceMap> map;
  std::vector<ObjectEntry> objects;
  std::vector<ChunkRecord> catalogs;
  std::vector<BitmapEntry> bitmaps;
  // One picture per bitmap entry, in table order, when the reading decoded
  // them (a null picture for data that did not decode); otherwise empty.
  std::vector<Picture> pictures;

  bool Loaded() const { return outcome.ok(); }
  // The picture shown for `object`; null for the no-thumbnail sign, for a
  // bitmap that did not decode, and when the pictures were not decoded.
  const Picture* Shown(const ObjectEntry& object) const;
};

// Reads the object file whose bytes `file` serves. With `decoder`, every
// bitmap is decoded too, each distinct chunk once, within the pixel budget of
// one load (base/limits.hpp). Never throws: an unexpected failure (out of
// memory, say) gives kFailed with the message the viewer shows for it.
ObjectFile ReadObjectFile(FileReader& file, const std::string& path, PictureLoader* decoder);

// Reads the object file at `path`: once, whole, when it fits the cap on whole
// reads, else through positioned reads. A file that cannot be opened gives
// kCannotOpen with the system's reason.
ObjectFile ReadObjectFileAt(const std::string& path, PictureLoader* decoder);
// The same for a file that `file` has just opened, `opened` the outcome of
// that open (kCannotOpen gives the ObjectFile of a file not opened); `file`
// is closed afterwards.
ObjectFile ReadOpenedObjectFile(FileReader& file, OutcomeRecord opened, PictureLoader* decoder);

}  // namespace vellmora
