#include "reader/resources.hpp"

#include <array>
#include <cstring>
#include <string_view>

#include "base/limits.hpp"
#include "reader/get_be_long.hpp"
#include "reader/iff_layout.hpp"
#include "reader/scan.hpp"

namespace vellmora {

const char* const kNoDescriptionText =
    "There is no description for this object. The most likely cause of this message is that "
    "this object is not playable in the game. Additionally, some IFF files are not Objects. The "
    "Sims use IFF files to store all sorts of Data. While there is no description availible, this "
    "software may support viewing and editing of some parts of non-object files.\r\n"
    "TIP: Check for Thumbnails. There are sometimes hidden objects within non object IFF files.";

namespace {

bool BytesEqual(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
  const size_t n = std::strlen(text);
  return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

bool CheckHeader(FileReader& file) {
  return BytesEqual(file.Bytes(0, iff::kFileTagSize), 0, iff::kFileTag);
}

bool LocateMap(FileReader& file, ResourceMap& map) {
  const int64_t field = iff::kMapOffsetField;
  const uint8_t b0 = file.Byte(field);
  map.offset = GetBELong(b0, file.Byte(field + 1), file.Byte(field + 2), file.Byte(field + 3));
  // An offset of 0x80000000 or more cannot be a position in the file.
  if (b0 >= 0x80) return false;
  return BytesEqual(file.Bytes(map.offset, iff::kChunkTypeSize), 0, iff::kMapType);
}

void ScanMap(FileReader& file, ResourceMap& map) {
  map.size = iff::ChunkSize16(file, map.offset);
  const int64_t first = int64_t{map.offset} + iff::kMapTypeLists;
  constexpr int64_t kTag = iff::kListTagSize;
  // All size + 1 windows at once; a window reaching past the end of the file
  // is cut short by Bytes() and so never matches.
  const std::vector<uint8_t> bytes = file.Bytes(first, int64_t{map.size} + kTag);
  for (size_t at = 0; at + kTag <= bytes.size(); ++at) {
    const int32_t next = static_cast<int32_t>(first + static_cast<int64_t>(at) + kTag);
    if (BytesEqual(bytes, at, iff::kObjectListTag)) map.object_list = next;
    if (BytesEqual(bytes, at, iff::kCatalogListTag)) map.catalog_list = next;
    if (BytesEqual(bytes, at, iff::kBitmapListTag)) map.bitmap_list = next;
  }
}

void ReadObjectList(FileReader& file, int32_t list, std::vector<ObjectRecord>& objects) {
  if (list == 0) return;
  objects.resize(file.Byte(list));
  int64_t p = int64_t{list} + iff::kListEntries;
  for (ObjectRecord& object : objects) {
    object.offset = file.Int32(p + iff::kEntryChunkOffset);
    object.id =
        static_cast<int16_t>(file.Byte(p + iff::kEntryId + 1) << 8 | file.Byte(p + iff::kEntryId));
    p += iff::kEntryName;
    // Skipping the name to find the next entry: its first byte is passed over
    // whatever it is, even a zero, so an empty name runs on into what follows;
    // the name then runs to a zero byte, and one padding byte after it is skipped.
    p = scan::To(file, p + 1, [](uint8_t b) { return b == 0; });
    p += file.Byte(p + 1) == iff::kEntryPadding ? 2 : 1;
  }
}

void ReadCatalogList(FileReader& file, int32_t list, std::vector<ChunkRecord>& catalogs) {
  if (list == 0) return;
  catalogs.resize(file.Byte(list));
  int64_t p = int64_t{list} + iff::kListEntries;
  for (ChunkRecord& catalog : catalogs) {
    catalog.offset = file.Int32(p + iff::kEntryChunkOffset);
    catalog.id = file.Int16(p + iff::kEntryId);
    p += iff::kCatalogEntrySize;
  }
}

void ReadObjectRecords(FileReader& file, std::vector<ObjectRecord>& objects) {
  for (ObjectRecord& object : objects) {
    const int64_t c = object.offset;
    object.catalog_id = file.Int16(c + iff::kObjectCatalogId);
    // The label runs to its first zero byte, past the 64-byte field if need be.
    const int64_t begin = c + iff::kChunkLabel;
    const int64_t end = scan::To(
        file, begin, [](uint8_t b) { return b == 0; }, kMaxTextBytes);
    object.name = scan::Text(file, begin, end, kMaxTextBytes);
  }
}

void ReadBitmapList(FileReader& file, int32_t list, std::vector<ChunkRecord>& bitmaps) {
  if (list == 0) return;
  bitmaps.resize(file.Byte(list));
  int64_t p = int64_t{list} + iff::kListEntries;
  for (ChunkRecord& bitmap : bitmaps) {
    bitmap.offset = file.Int32(p + iff::kEntryChunkOffset);
    bitmap.id = file.Int16(p + iff::kEntryId);
    p += iff::kEntryName;
    // Skipping the name to find the next entry: bytes are taken up to and
    // including the first 0x00 or 0x10 (the first byte always counts, so a
    // name may be that one byte); one padding byte after it is skipped.
    p = scan::To(file, p, [](uint8_t b) { return b == 0 || b == iff::kBitmapNameEnd; }) + 1;
    if (file.Byte(p) == iff::kEntryPadding) ++p;
  }
}

constexpr std::array<std::string_view, kFlagChoices> kRoomChoices = {
    "Not Listed", "Kitchen",     "Bedroom", "Bathroom", "Living Room",
    "Outside",    "Dining Room", "Misc",    "Study"};
constexpr std::array<std::string_view, kFlagChoices> kTypeChoices = {
    "Not Listed", "Seating",    "Surfaces", "Appliances", "Electronics",
    "Plumbing",   "Decorative", "Misc",     "Lighting"};

std::vector<std::string> FlagNames(uint8_t flags, FlagByte byte) {
  const auto& choices = FlagChoices(byte);
  if (flags == 0) return {std::string(choices[0])};
  std::vector<std::string> names;
  for (size_t k = 1; k < choices.size(); ++k) {
    if ((flags & FlagOfChoice(k)) != 0) names.emplace_back(choices[k]);
  }
  return names;
}

std::string FlagsText(uint8_t flags, FlagByte byte) {
  std::string text;
  for (const std::string& name : FlagNames(flags, byte)) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace

Resources ReadResources(FileReader& file) {
  Resources out;
  if (!CheckHeader(file)) {
    out.outcome = Outcome::kNotAnIff;
    return out;
  }
  out.map_offset_read = true;
  if (!LocateMap(file, out.map)) {
    out.outcome = Outcome::kNoResourceMap;
    return out;
  }
  ScanMap(file, out.map);
  ReadObjectList(file, out.map.object_list, out.objects);
  ReadCatalogList(file, out.map.catalog_list, out.catalogs);
  ReadObjectRecords(file, out.objects);
  ReadBitmapList(file, out.map.bitmap_list, out.bitmaps);
  out.outcome = Outcome::kOk;
  return out;
}

int16_t ReadPrice(FileReader& file, int64_t chunk) {
  return file.Int16(chunk + iff::kObjectPrice);
}

uint8_t ReadRoomByte(FileReader& file, int64_t chunk) {
  return file.Byte(chunk + iff::kObjectRoom);
}

uint8_t ReadTypeByte(FileReader& file, int64_t chunk) {
  return file.Byte(chunk + iff::kObjectType);
}

CatalogTexts ReadCatalogTexts(FileReader& file, int64_t chunk) {
  CatalogTexts texts;
  auto is_zero = [](uint8_t b) { return b == 0; };
  // The name runs to a zero byte, the skipped part to a byte 1, the description
  // to a zero byte.
  const int64_t name = chunk + iff::kCatalogName;
  const int64_t name_end = scan::To(file, name, is_zero);
  texts.name = scan::Text(file, name, name_end, kMaxTextBytes);
  if (!scan::Found(file, name_end)) return texts;

  const int64_t skip_end =
      scan::To(file, name_end + 1, [](uint8_t b) { return b == iff::kCatalogDescMark; });
  if (!scan::Found(file, skip_end)) return texts;

  const int64_t desc = skip_end + 1;
  const int64_t desc_end = scan::To(file, desc, is_zero, kMaxTextBytes);
  texts.desc = scan::Text(file, desc, desc_end, kMaxTextBytes);
  return texts;
}

CatalogTexts NoCatalogTexts() {
  return {kNoDescriptionName, kNoDescriptionText};
}

std::vector<uint8_t> BitmapData(FileReader& file, int64_t chunk) {
  const int64_t size = iff::ChunkSize16(file, chunk);
  if (size <= iff::kChunkHeaderSize) return {};
  return file.Bytes(chunk + iff::kChunkHeaderSize, size - iff::kChunkHeaderSize);
}

const std::array<std::string_view, kFlagChoices>& FlagChoices(FlagByte byte) {
  return byte == FlagByte::kRoom ? kRoomChoices : kTypeChoices;
}

uint8_t FlagOfChoice(size_t k) {
  return k == 0 ? 0 : static_cast<uint8_t>(1u << (k - 1));
}

std::string RoomTextFor(uint8_t room) {
  return FlagsText(room, FlagByte::kRoom);
}

std::string TypeTextFor(uint8_t type) {
  return FlagsText(type, FlagByte::kType);
}

std::vector<std::string> RoomNames(uint8_t flags) {
  return FlagNames(flags, FlagByte::kRoom);
}

std::vector<std::string> TypeNames(uint8_t flags) {
  return FlagNames(flags, FlagByte::kType);
}

int32_t LinkedIndex(int16_t catalog_id, const std::vector<ChunkRecord>& entries) {
  int32_t found = -1;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].id == catalog_id) found = static_cast<int32_t>(k);
  }
  return found;
}

int ThumbnailPictureNumber(int t, int picture_count) {
  if (t < 0) return 0;
  int n = t + 3;
  if (n > picture_count - 1) n -= 2;
  return n;
}

}  // namespace vellmora
