#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "base/picture.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora::cli {

// One object as the viewer shows it when its list entry is selected.
struct ShownObject {
  int index = 0;
  std::string name;
  int id = 0;
  int price = 0;
  uint8_t room_flags = 0;
  uint8_t type_flags = 0;
  std::string room;
  std::string type;
  std::string catalog_name;
  std::string catalog_desc;
  // The image-list picture number shown (from 1), or 0 for the no-thumbnail sign.
  int picture = 0;
};

// What the picture commands need of one object file: every object as shown,
// and the decoded bitmaps, one per bitmap entry in table order (a null
// picture for data that does not decode).
struct ObjectPictures {
  std::string file;
  OutcomeRecord outcome;
  std::string reason;  // why the file is not shown: its message, or why it cannot be opened
  std::vector<ShownObject> objects;
  std::vector<Picture> bitmaps;

  bool Loaded() const { return outcome.ok(); }
  // The picture shown for `object`; null for the no-thumbnail sign and for
  // a bitmap that did not decode.
  const Picture* Shown(const ShownObject& object) const;
};

// Reads `path` as the viewer opens it (the file read once, whole) and selects
// every object in turn. Pictures are decoded in memory: nothing is written.
ObjectPictures ReadObjectPictures(const std::string& path);

// The names of the bits set in a room or type byte, lowest bit first, as
// the texts of single bits (the text for no bit when none is set).
std::vector<std::string> RoomNames(uint8_t flags);
std::vector<std::string> TypeNames(uint8_t flags);

}  // namespace vellmora::cli
