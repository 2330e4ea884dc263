#pragma once

// The reading steps of an object file, on a FileReader and with no window:
// the header and map checks, the map scan, the three type lists, each
// object's record, its definition fields and catalogue texts, and a bitmap
// chunk's data. The viewer's routines (ParseIFF) and the reading model
// (object_file.hpp) are both made of these steps, so the file layout
// (iff_layout.hpp) is read in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_reader.hpp"
#include "base/outcome.hpp"

namespace vellmora {

// Where the map lies and where its three type lists begin (0: not listed).
struct ResourceMap {
  int32_t offset = 0;
  int32_t size = 0;  // the low 16 bits of the map chunk's size, 0 to 65535
  int32_t object_list = 0;
  int32_t catalog_list = 0;
  int32_t bitmap_list = 0;
};

// An object's map entry with the name and catalogue id read from its chunk.
struct ObjectRecord {
  int32_t offset = 0;
  int16_t id = 0;
  std::string name;
  int16_t catalog_id = 0;
};

// A catalogue-strings or bitmap entry of the map. Ids are signed 16-bit
// values widened, so that they compare equal to an object's catalogue id.
struct ChunkRecord {
  int32_t offset = 0;
  int32_t id = 0;
};

// The resource map and tables of one file, as a load leaves them.
struct Resources {
  // kOk, kNotAnIff or kNoResourceMap.
  Outcome outcome = Outcome::kNone;
  // Whether the header check passed, so that map.offset was read (the map
  // check may still have failed).
  bool map_offset_read = false;
  ResourceMap map;
  std::vector<ObjectRecord> objects;
  std::vector<ChunkRecord> catalogs;
  std::vector<ChunkRecord> bitmaps;
};

// The header and map checks, the map scan and the three lists. On a rejected
// file the tables are empty.
Resources ReadResources(FileReader& file);

// An object's definition fields, from its chunk at `chunk`.
int16_t ReadPrice(FileReader& file, int64_t chunk);
uint8_t ReadRoomByte(FileReader& file, int64_t chunk);
uint8_t ReadTypeByte(FileReader& file, int64_t chunk);

// The catalogue name and description of the catalogue-strings chunk at
// `chunk`. Each scan also ends at the end of the file, keeping what it has
// read; each text is cut at kMaxTextBytes.
struct CatalogTexts {
  std::string name;
  std::string desc;
};
CatalogTexts ReadCatalogTexts(FileReader& file, int64_t chunk);

// The texts shown for an object without a catalogue-strings chunk.
CatalogTexts NoCatalogTexts();

// The data of the bitmap chunk at `chunk`: the low 16 bits of its size, less
// the header, cut at the end of the file.
std::vector<uint8_t> BitmapData(FileReader& file, int64_t chunk);

// The two bytes of an object whose bits each have a text.
enum class FlagByte { kRoom, kType };

// The texts of a room or type byte's single bits and of the byte with none
// set: the text of no bit first, then each bit's, lowest bit first. The one
// table of these names: the details area shows them, the web pages list
// them, and a search's room and type filters take them.
inline constexpr size_t kFlagChoices = 9;
const std::array<std::string_view, kFlagChoices>& FlagChoices(FlagByte byte);

// The byte that choice k of FlagChoices stands for: 0 for the first, then
// bit k - 1 alone.
uint8_t FlagOfChoice(size_t k);

// The text shown for a room or type byte: the table's row for 0 or a single
// bit, or else the texts of its set bits in ascending order joined by ", ".
std::string RoomTextFor(uint8_t room);
std::string TypeTextFor(uint8_t type);

// The names of the bits set in a room or type byte, lowest bit first, as
// the texts of single bits (the text for no bit when none is set).
std::vector<std::string> RoomNames(uint8_t flags);
std::vector<std::string> TypeNames(uint8_t flags);

// How an object is linked to its catalogue text and thumbnail: the index of
// the last catalogue-strings entry, and of the last bitmap entry, whose id
// equals the object's catalogue id; -1 for none.
int32_t LinkedIndex(int16_t catalog_id, const std::vector<ChunkRecord>& entries);

// The image-list picture number shown for thumbnail index t when the image
// list holds `picture_count` pictures: n = t + 3, lowered by 2 when it exceeds
// picture_count - 1. Returns 0 for t = -1 (the no-thumbnail picture).
int ThumbnailPictureNumber(int t, int picture_count);

// The captions and texts of the reading module (the texts of its failures are
// in base/outcome.hpp).
inline constexpr const char* kObjectCountCaption = "Number of Objects: ";
inline constexpr const char* kNoDescriptionName = "No Description";
extern const char* const kNoDescriptionText;

}  // namespace vellmora
