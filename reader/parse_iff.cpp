#include "reader/parse_iff.hpp"

#include <cstring>

#include "base/file_reader.hpp"
#include "reader/get_be_long.hpp"
#include "reader/iff_layout.hpp"
#include "reader/scan.hpp"

namespace vellmora {

namespace {

bool BytesEqual(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
  const size_t n = std::strlen(text);
  return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

}  // namespace

void ParseIFF::UseContents(const std::string& path, std::span<const uint8_t> bytes) {
  contents_path_ = path;
  contents_ = bytes;
}

bool ParseIFF::OpenForRead(FileReader& file, const std::string& path,
                           OutcomeRecord& outcome) const {
  if (!contents_path_.empty() && path == contents_path_) {
    file.OpenBytes(contents_);
    return true;
  }
  std::string reason;
  if (file.Open(path, reason)) return true;
  outcome = {Outcome::kCannotOpen, path, reason};
  return false;
}

void ParseIFF::LoadIFFUnguarded(const std::string& path) {
  LoadOutcome = {Outcome::kNone, path, {}};
  ObjectListOffset = CatalogListOffset = BitmapListOffset = 0;
  ObjectCount = CatalogCount = 0;
  BitmapCount = 0;
  if (path.empty()) {
    LoadOutcome.outcome = Outcome::kEmptyPath;
    return;
  }
  services_.ListClear();

  FileReader file;
  if (!OpenForRead(file, path, LoadOutcome)) {
    services_.MessageBox(OutcomeText(LoadOutcome));
    return;
  }
  if (!CheckHeader(file)) {
    LoadOutcome.outcome = Outcome::kNotAnIff;
    services_.MessageBox(OutcomeText(LoadOutcome));
    return;
  }
  if (!LocateMap(file)) {
    LoadOutcome.outcome = Outcome::kNoResourceMap;
    services_.MessageBox(OutcomeText(LoadOutcome), kNoMapTitle);
    return;
  }
  ScanMap(file);
  ReadObjectList(file);
  ReadCatalogList(file);
  ReadObjectRecords(file);
  ReadBitmapList(file);
  LoadOutcome.outcome = Outcome::kOk;
}

bool ParseIFF::CheckHeader(FileReader& file) {
  return BytesEqual(file.Bytes(0, iff::kFileTagSize), 0, iff::kFileTag);
}

bool ParseIFF::LocateMap(FileReader& file) {
  const int64_t field = iff::kMapOffsetField;
  const uint8_t b0 = file.Byte(field);
  MapOffset = GetBELong(b0, file.Byte(field + 1), file.Byte(field + 2), file.Byte(field + 3));
  // An offset of 0x80000000 or more cannot be a position in the file.
  if (b0 >= 0x80) return false;
  return BytesEqual(file.Bytes(MapOffset, iff::kChunkTypeSize), 0, iff::kMapType);
}

void ParseIFF::ScanMap(FileReader& file) {
  MapSize = iff::ChunkSize16(file, MapOffset);
  const int64_t first = int64_t{MapOffset} + iff::kMapTypeLists;
  constexpr int64_t kTag = iff::kListTagSize;
  // All MapSize + 1 windows at once; a window reaching past the end of the
  // file is cut short by Bytes() and so never matches.
  const std::vector<uint8_t> bytes = file.Bytes(first, int64_t{MapSize} + kTag);
  for (size_t at = 0; at + kTag <= bytes.size(); ++at) {
    const int32_t next = static_cast<int32_t>(first + static_cast<int64_t>(at) + kTag);
    if (BytesEqual(bytes, at, iff::kObjectListTag)) ObjectListOffset = next;
    if (BytesEqual(bytes, at, iff::kCatalogListTag)) CatalogListOffset = next;
    if (BytesEqual(bytes, at, iff::kBitmapListTag)) BitmapListOffset = next;
  }
}

void ParseIFF::ReadObjectList(FileReader& file) {
  if (ObjectListOffset == 0) return;
  ObjectCount = file.Byte(ObjectListOffset);
  services_.SetCaption("Label4", kObjectCountCaption + std::to_string(ObjectCount));
  int64_t p = int64_t{ObjectListOffset} + iff::kListEntries;
  for (int i = 0; i < ObjectCount; ++i) {
    ObjectOffset[i] = file.Int32(p + iff::kEntryChunkOffset);
    ObjectID[i] =
        static_cast<int16_t>(file.Byte(p + iff::kEntryId + 1) << 8 | file.Byte(p + iff::kEntryId));
    p += iff::kEntryName;
    // Skipping the name to find the next entry: its first byte is passed over
    // whatever it is, even a zero, so an empty name runs on into what follows;
    // the name then runs to a zero byte, and one padding byte after it is skipped.
    p = scan::To(file, p + 1, [](uint8_t b) { return b == 0; });
    p += file.Byte(p + 1) == iff::kEntryPadding ? 2 : 1;
  }
}

void ParseIFF::ReadCatalogList(FileReader& file) {
  if (CatalogListOffset == 0) return;
  CatalogCount = file.Byte(CatalogListOffset);
  int64_t p = int64_t{CatalogListOffset} + iff::kListEntries;
  for (int k = 0; k < CatalogCount; ++k, p += iff::kCatalogEntrySize) {
    CatalogOffset[k] = file.Int32(p + iff::kEntryChunkOffset);
    CatalogID[k] = file.Int16(p + iff::kEntryId);
  }
}

void ParseIFF::ReadObjectRecords(FileReader& file) {
  for (int k = 0; k < ObjectCount; ++k) {
    const int64_t c = ObjectOffset[k];
    ObjectCatalogID[k] = file.Int16(c + iff::kObjectCatalogId);
    // The label runs to its first zero byte, past the 64-byte field if need be.
    const int64_t begin = c + iff::kChunkLabel;
    const int64_t end = scan::To(
        file, begin, [](uint8_t b) { return b == 0; }, kMaxTextBytes);
    ObjectName[k] = scan::Text(file, begin, end, kMaxTextBytes);
  }
}

void ParseIFF::ReadBitmapList(FileReader& file) {
  if (BitmapListOffset == 0) return;
  BitmapCount = file.Byte(BitmapListOffset);
  int64_t p = int64_t{BitmapListOffset} + iff::kListEntries;
  for (int i = 0; i < BitmapCount; ++i) {
    BitmapOffset[i] = file.Int32(p + iff::kEntryChunkOffset);
    BitmapID[i] = file.Int16(p + iff::kEntryId);
    p += iff::kEntryName;
    // Skipping the name to find the next entry: bytes are taken up to and
    // including the first 0x00 or 0x10 (the first byte always counts, so a
    // name may be that one byte); one padding byte after it is skipped.
    p = scan::To(file, p, [](uint8_t b) { return b == 0 || b == iff::kBitmapNameEnd; }) + 1;
    if (file.Byte(p) == iff::kEntryPadding) ++p;
  }
}

}  // namespace vellmora
