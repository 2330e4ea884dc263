#include "reader/parse_iff.hpp"

#include <cstring>

#include "base/file_reader.hpp"
#include "reader/get_be_long.hpp"
#include "reader/scan.hpp"

namespace vellmora {

namespace {

constexpr int64_t kChunkHeaderSize = 76;
constexpr int64_t kMapListsStart = kChunkHeaderSize + 20;
constexpr int64_t kLabelOffset = 12;
constexpr int64_t kObjectCatalogIdOffset = kChunkHeaderSize + 82;

bool BytesEqual(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
  const size_t n = std::strlen(text);
  return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

}  // namespace

bool ParseIFF::OpenForRead(FileReader& file, const std::string& path, std::string& error) {
  std::string reason;
  if (file.Open(path, reason)) return true;
  error = "Cannot open " + path + ": " + reason;
  return false;
}

void ParseIFF::LoadIFFUnguarded(const std::string& path) {
  ObjectListOffset = CatalogListOffset = BitmapListOffset = 0;
  ObjectCount = CatalogCount = 0;
  BitmapCount = 0;
  if (path.empty()) {
    LoadOutcome = Outcome::kEmptyPath;
    return;
  }
  services_.ListClear();

  FileReader file;
  std::string error;
  if (!OpenForRead(file, path, error)) {
    LoadOutcome = Outcome::kCannotOpen;
    services_.MessageBox(error);
    return;
  }
  if (!CheckHeader(file)) {
    LoadOutcome = Outcome::kNotAnIff;
    services_.MessageBox(kNotAnIff);
    return;
  }
  if (!LocateMap(file)) {
    LoadOutcome = Outcome::kNoResourceMap;
    services_.MessageBox(kNoMapText, kNoMapTitle);
    return;
  }
  ScanMap(file);
  ReadObjectList(file);
  ReadCatalogList(file);
  ReadObjectRecords(file);
  ReadBitmapList(file);
  LoadOutcome = Outcome::kLoaded;
}

bool ParseIFF::CheckHeader(FileReader& file) {
  return BytesEqual(file.Bytes(0, 8), 0, "IFF FILE");
}

bool ParseIFF::LocateMap(FileReader& file) {
  const uint8_t b0 = file.Byte(60);
  MapOffset = GetBELong(b0, file.Byte(61), file.Byte(62), file.Byte(63));
  // An offset of 0x80000000 or more cannot be a position in the file.
  if (b0 >= 0x80) return false;
  return BytesEqual(file.Bytes(MapOffset, 4), 0, "rsmp");
}

void ParseIFF::ScanMap(FileReader& file) {
  MapSize = file.Byte(int64_t{MapOffset} + 6) * 256 + file.Byte(int64_t{MapOffset} + 7);
  const int64_t first = int64_t{MapOffset} + kMapListsStart;
  // All MapSize + 1 windows at once; a window reaching past the end of the
  // file is cut short by Bytes() and so never matches.
  const std::vector<uint8_t> bytes = file.Bytes(first, int64_t{MapSize} + 4);
  for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
    const int32_t next = static_cast<int32_t>(first + static_cast<int64_t>(at) + 4);
    if (BytesEqual(bytes, at, "DJBO")) ObjectListOffset = next;
    if (BytesEqual(bytes, at, "SSTC")) CatalogListOffset = next;
    if (BytesEqual(bytes, at, "_PMB")) BitmapListOffset = next;
  }
}

void ParseIFF::ReadObjectList(FileReader& file) {
  if (ObjectListOffset == 0) return;
  ObjectCount = file.Byte(ObjectListOffset);
  services_.SetCaption("Label4", kObjectCountCaption + std::to_string(ObjectCount));
  int64_t p = int64_t{ObjectListOffset} + 4;
  for (int i = 0; i < ObjectCount; ++i) {
    ObjectOffset[i] = file.Int32(p);
    ObjectID[i] = static_cast<int16_t>(file.Byte(p + 5) << 8 | file.Byte(p + 4));
    p += 8;
    // Rule A: the name's first byte is always passed over, even a zero; the
    // name then runs to a zero byte, and one 0xA3 after it is padding.
    p = scan::To(file, p + 1, [](uint8_t b) { return b == 0; });
    p += file.Byte(p + 1) == 0xA3 ? 2 : 1;
  }
}

void ParseIFF::ReadCatalogList(FileReader& file) {
  if (CatalogListOffset == 0) return;
  CatalogCount = file.Byte(CatalogListOffset);
  int64_t p = int64_t{CatalogListOffset} + 4;
  for (int k = 0; k < CatalogCount; ++k, p += 10) {
    CatalogOffset[k] = file.Int32(p);
    CatalogID[k] = file.Int16(p + 4);
  }
}

void ParseIFF::ReadObjectRecords(FileReader& file) {
  for (int k = 0; k < ObjectCount; ++k) {
    const int64_t c = ObjectOffset[k];
    ObjectCatalogID[k] = file.Int16(c + kObjectCatalogIdOffset);
    // The label runs to its first zero byte, past the 64-byte field if need be.
    const int64_t begin = c + kLabelOffset;
    const int64_t end = scan::To(
        file, begin, [](uint8_t b) { return b == 0; }, kMaxTextBytes);
    ObjectName[k] = scan::Text(file, begin, end, kMaxTextBytes);
  }
}

void ParseIFF::ReadBitmapList(FileReader& file) {
  if (BitmapListOffset == 0) return;
  BitmapCount = file.Byte(BitmapListOffset);
  int64_t p = int64_t{BitmapListOffset} + 4;
  for (int i = 0; i < BitmapCount; ++i) {
    BitmapOffset[i] = file.Int32(p);
    BitmapID[i] = file.Int16(p + 4);
    p += 8;
    // Rule B: bytes are taken up to and including a 0x00 or 0x10; one 0xA3
    // after it is padding.
    p = scan::To(file, p, [](uint8_t b) { return b == 0 || b == 0x10; }) + 1;
    if (file.Byte(p) == 0xA3) ++p;
  }
}

}  // namespace vellmora
