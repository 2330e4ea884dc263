#include "reader/object_file.hpp"

#include <exception>
#include <unordered_map>
#include <utility>

#include "base/limits.hpp"
#include "base/services.hpp"
#include "reader/iff_layout.hpp"

namespace vellmora {

namespace {

// The message box the viewer shows for a failed load.
ShownMessage MessageFor(const OutcomeRecord& outcome) {
  const bool no_map = outcome.outcome == Outcome::kNoResourceMap;
  return {std::string(no_map ? kNoMapTitle : kAppTitle), OutcomeText(outcome)};
}

// The catalogue texts of each catalogue-strings chunk, read once however many
// objects name it: a chunk without stop bytes is scanned to the end of the
// file, and 255 objects naming it must not scan it 255 times.
class CatalogTextCache {
 public:
  explicit CatalogTextCache(FileReader& file) : file_(file) {}
  const CatalogTexts& At(int32_t chunk) {
    auto found = texts_.find(chunk);
    if (found == texts_.end()) found = texts_.emplace(chunk, ReadCatalogTexts(file_, chunk)).first;
    return found->second;
  }

 private:
  FileReader& file_;
  std::unordered_map<int32_t, CatalogTexts> texts_;
};

void ReadBitmaps(FileReader& file, const std::vector<ChunkRecord>& entries, ObjectFile& out) {
  out.bitmaps.reserve(entries.size());
  for (const ChunkRecord& entry : entries) {
    out.bitmaps.push_back({entry.offset, entry.id, iff::ChunkSize16(file, entry.offset)});
  }
}

// One picture per bitmap entry, each distinct chunk decoded once. Every entry
// counts against the load's pixel budget, as if it were decoded on its own;
// once the budget is spent the rest are null placeholders.
void DecodePictures(FileReader& file, PictureLoader& decoder, ObjectFile& out) {
  std::unordered_map<int32_t, int> uses;
  for (const BitmapEntry& bitmap : out.bitmaps) ++uses[bitmap.offset];
  std::unordered_map<int32_t, Picture> decoded;
  int64_t budget = LoadPixelBudget(file.Size());
  out.pictures.reserve(out.bitmaps.size());
  for (const BitmapEntry& bitmap : out.bitmaps) {
    Picture picture;
    if (budget > 0) {
      auto found = decoded.find(bitmap.offset);
      if (found == decoded.end()) {
        const std::vector<uint8_t> data = BitmapData(file, bitmap.offset);
        found = decoded.emplace(bitmap.offset, data.empty() ? Picture{} : decoder.FromMemory(data))
                    .first;
      }
      // The last entry that names a chunk takes its picture; the others copy it.
      picture = --uses[bitmap.offset] == 0 ? std::move(found->second) : found->second;
      budget -= static_cast<int64_t>(picture.pixels.size());
    }
    out.pictures.push_back(std::move(picture));
  }
}

void ReadObjects(FileReader& file, std::vector<ObjectRecord> records, ObjectFile& out) {
  CatalogTextCache catalog_texts(file);
  const int picture_count = static_cast<int>(out.bitmaps.size());
  std::vector<ChunkRecord> bitmap_ids;
  for (const BitmapEntry& bitmap : out.bitmaps) bitmap_ids.push_back({bitmap.offset, bitmap.id});
  out.objects.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    ObjectRecord& record = records[i];
    ObjectEntry o;
    o.index = static_cast<int>(i);
    o.name = std::move(record.name);
    o.id = record.id;
    o.offset = record.offset;
    o.catalog_id = record.catalog_id;
    o.catalog_index = LinkedIndex(record.catalog_id, out.catalogs);
    o.thumb_index = static_cast<int16_t>(LinkedIndex(record.catalog_id, bitmap_ids));
    const int n = ThumbnailPictureNumber(o.thumb_index, picture_count);
    o.picture = n <= picture_count ? n : 0;
    o.price = ReadPrice(file, record.offset);
    o.room_flags = ReadRoomByte(file, record.offset);
    o.type_flags = ReadTypeByte(file, record.offset);
    o.room = RoomTextFor(o.room_flags);
    o.type = TypeTextFor(o.type_flags);
    if (o.catalog_index < 0) {
      CatalogTexts none = NoCatalogTexts();
      o.catalog_name = std::move(none.name);
      o.catalog_desc = std::move(none.desc);
    } else {
      const CatalogTexts& texts =
          catalog_texts.At(out.catalogs[static_cast<size_t>(o.catalog_index)].offset);
      o.catalog_name = texts.name;
      o.catalog_desc = texts.desc;
    }
    out.objects.push_back(std::move(o));
  }
}

void ReadInto(FileReader& file, PictureLoader* decoder, ObjectFile& out) {
  Resources resources = ReadResources(file);
  out.outcome.outcome = resources.outcome;
  if (resources.outcome != Outcome::kOk) {
    out.message = MessageFor(out.outcome);
    return;
  }
  out.map = resources.map;
  if (resources.map.object_list != 0) {
    out.caption = kObjectCountCaption + std::to_string(resources.objects.size());
  }
  out.catalogs = std::move(resources.catalogs);
  ReadBitmaps(file, resources.bitmaps, out);
  if (decoder != nullptr) DecodePictures(file, *decoder, out);
  ReadObjects(file, std::move(resources.objects), out);
}

// What is left of a reading that an unexpected failure ended: the outcome and
// its message, and nothing that was only half read.
void Discard(ObjectFile& out, const char* reason) noexcept {
  out.caption.reset();
  out.map.reset();
  out.objects.clear();
  out.catalogs.clear();
  out.bitmaps.clear();
  out.pictures.clear();
  out.message.reset();
  out.outcome.outcome = Outcome::kFailed;
  try {
    out.outcome.reason = reason;
    out.message = MessageFor(out.outcome);
  } catch (...) {
    // No memory even for the texts: the outcome alone still tells.
  }
}

}  // namespace

const Picture* ObjectFile::Shown(const ObjectEntry& object) const {
  if (object.picture < 1 || object.picture > static_cast<int>(pictures.size())) return nullptr;
  const Picture& picture = pictures[static_cast<size_t>(object.picture) - 1];
  return picture.IsNull() ? nullptr : &picture;
}

ObjectFile ReadObjectFile(FileReader& file, const std::string& path, PictureLoader* decoder) {
  ObjectFile out;
  try {
    out.path = path;
    out.outcome.path = path;
    ReadInto(file, decoder, out);
  } catch (const std::exception& e) {
    // The message lives only as long as the exception: it is copied here,
    // inside the handler.
    Discard(out, e.what());
  } catch (...) {
    Discard(out, "unknown failure");
  }
  return out;
}

ObjectFile ReadObjectFileAt(const std::string& path, PictureLoader* decoder) {
  FileReader file;
  const OutcomeRecord opened = file.Open(path);
  return ReadOpenedObjectFile(file, opened, decoder);
}

ObjectFile ReadOpenedObjectFile(FileReader& file, OutcomeRecord opened, PictureLoader* decoder) {
  if (!opened.ok()) {
    ObjectFile out;
    out.path = opened.path;
    out.outcome = std::move(opened);
    out.message = MessageFor(out.outcome);
    return out;
  }
  // A file that fits the cap on whole reads is read once, whole; a larger
  // one through positioned reads.
  std::vector<uint8_t> contents;
  if (file.Size() <= kMaxWholeReadBytes) {
    contents = file.Bytes(0, file.Size());
    file.OpenBytes(contents);
  }
  ObjectFile out = ReadObjectFile(file, opened.path, decoder);
  file.Close();  // which may serve `contents`, about to go
  return out;
}

}  // namespace vellmora
