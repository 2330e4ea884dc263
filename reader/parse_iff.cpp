/*
 * Loads an object file into the reader's parallel tables and decides where its bytes come from. A
 * load resets the counts, opens the path through OpenForRead, parses it with ReadResources, copies
 * the result with KeepResources and then reports to the window. The later reads of single objects
 * open through OpenForRead too, so they see the same source as the load.
 */
#include "reader/parse_iff.hpp"

#include <utility>

#include "base/file_reader.hpp"

namespace vellmora {

// Opening this path now serves these bytes instead of the disk. The reason is reset because
// OpenForRead checks it first and would still refuse the path.
void ParseIFF::UseContents(const std::string& path, std::span<const uint8_t> bytes) {
  contents_path_ = path;
  contents_ = bytes;
  unreadable_reason_.reset();
}

// Makes opening this path fail with the given reason, without trying the disk.
void ParseIFF::UseUnreadable(const std::string& path, const std::string& reason) {
  contents_path_ = path;
  contents_ = {};
  unreadable_reason_ = reason;
}

// The paths are compared as text, so another spelling of the same file goes to the disk. An empty
// contents_path_ means that nothing is substituted.
OutcomeRecord ParseIFF::OpenForRead(FileReader& file, const std::string& path) const {
  if (!contents_path_.empty() && path == contents_path_) {
    if (unreadable_reason_) return {Outcome::kCannotOpen, path, *unreadable_reason_};
    file.OpenBytes(contents_);
    return {Outcome::kOk, path, {}};
  }
  return file.Open(path);
}

void ParseIFF::LoadIFFUnguarded(const std::string& path) {
  LoadOutcome = {Outcome::kNone, path, {}};
  // Zeroed before the first return, so a load that stops early leaves no count over the previous
  // file's table entries.
  ObjectListOffset = CatalogListOffset = BitmapListOffset = 0;
  ObjectCount = CatalogCount = 0;
  BitmapCount = 0;
  if (path.empty()) {
    LoadOutcome.outcome = Outcome::kEmptyPath;
    return;
  }
  services_.ListClear();

  FileReader file;
  if (OutcomeRecord opened = OpenForRead(file, path); !opened.ok()) {
    LoadOutcome = std::move(opened);
    services_.MessageBox(OutcomeText(LoadOutcome));
    return;
  }
  const Resources resources = ReadResources(file);
  // Must come before the caption below, which uses ObjectListOffset and ObjectCount from the
  // tables.
  KeepResources(resources);
  LoadOutcome.outcome = resources.outcome;
  if (resources.outcome == Outcome::kOk) {
    // An offset of 0 means the map has no object list, and then no count is shown; a list that is
    // present but empty shows 0.
    if (ObjectListOffset != 0) {
      services_.ShowObjectCount(kObjectCountCaption + std::to_string(ObjectCount));
    }
    return;
  }
  services_.MessageBox(OutcomeText(LoadOutcome),
                       resources.outcome == Outcome::kNoResourceMap ? kNoMapTitle : "");
}

// Copies what a load read into the module's tables. The map offset is kept
// once the header check has passed; the rest only for a file that loaded.
void ParseIFF::KeepResources(const Resources& resources) {
  if (resources.map_offset_read) MapOffset = resources.map.offset;
  if (resources.outcome != Outcome::kOk) return;
  MapSize = resources.map.size;
  ObjectListOffset = resources.map.object_list;
  CatalogListOffset = resources.map.catalog_list;
  BitmapListOffset = resources.map.bitmap_list;
  // Entries from the count upwards keep what an earlier load left, so readers must stay below it.
  ObjectCount = static_cast<int32_t>(resources.objects.size());
  for (int i = 0; i < ObjectCount; ++i) {
    const ObjectRecord& object = resources.objects[static_cast<size_t>(i)];
    ObjectOffset[i] = object.offset;
    ObjectID[i] = object.id;
    ObjectName[i] = object.name;
    ObjectCatalogID[i] = object.catalog_id;
  }
  CatalogCount = static_cast<int32_t>(resources.catalogs.size());
  for (int k = 0; k < CatalogCount; ++k) {
    CatalogOffset[k] = resources.catalogs[static_cast<size_t>(k)].offset;
    CatalogID[k] = resources.catalogs[static_cast<size_t>(k)].id;
  }
  BitmapCount = static_cast<int16_t>(resources.bitmaps.size());
  for (int k = 0; k < BitmapCount; ++k) {
    BitmapOffset[k] = resources.bitmaps[static_cast<size_t>(k)].offset;
    BitmapID[k] = resources.bitmaps[static_cast<size_t>(k)].id;
  }
}

}  // namespace vellmora
