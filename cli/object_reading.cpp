/*
 * Turns one object file into JSON by working the reading module as a user would. ReadObjectFile
 * opens the file, selects each list entry and collects values from the reader's arrays and from
 * the captions and pictures held by the services. ReadingJson then lays the collected Reading out
 * as one object, and CompactJson or IndentedJson makes text of it. The order matters: what a
 * selection shows is held in shared state, so it has to be read before the next entry is selected.
 */
#include "cli/object_reading.hpp"

#include <string>
#include <utility>

#include "cli/opened_file.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora::cli {

namespace {

// An absent value keeps its key and gets null, so the records of one array all have the same keys.
json Nullable(int value, bool present) {
  return present ? json(value) : json(nullptr);
}

// Selects every entry in turn, as a user clicking down the list would, and
// records what the details area shows for it.
void ReadObjects(ParseIFF& reader, HeadlessServices& services, Reading& out) {
  for (int i = 0; i < services.ListCount(); ++i) {
    // Must come before the reads below: the captions, the picture number and the reader's
    // CatalogName and CatalogDesc have no index and describe the current selection.
    services.ListSelect(i);
    // Only numbers above 0 count as a picture: 3 is reported as 3, while 0 becomes null.
    const int picture = services.Picture1();
    out.objects.push_back({
        {"index", i},
        {"name", reader.ObjectName[i]},
        {"id", reader.ObjectID[i]},
        {"offset", reader.ObjectOffset[i]},
        {"catalog_id", reader.ObjectCatalogID[i]},
        {"catalog_index", services.ListItemData(i)},
        {"thumb_index", reader.ThumbIndex[i]},
        {"picture", Nullable(picture, picture > 0)},
        {"price", reader.Price[i]},
        {"room_flags", reader.RoomFlags[i]},
        {"type_flags", reader.TypeFlags[i]},
        {"room", services.Caption("Text1")},
        {"type", services.Caption("Text2")},
        {"catalog_name", reader.CatalogName},
        {"catalog_desc", reader.CatalogDesc},
    });
  }
}

void ReadTables(const ParseIFF& reader, const HeadlessServices& services, Reading& out) {
  for (int k = 0; k < reader.CatalogCount; ++k) {
    out.catalogs.push_back(
        {{"index", k}, {"offset", reader.CatalogOffset[k]}, {"id", reader.CatalogID[k]}});
  }
  // Indexed below with the same k as the reader's bitmap arrays, so it has to hold at least
  // BitmapCount entries.
  const std::vector<int32_t> sizes = BitmapChunkSizes(reader);
  for (int k = 0; k < reader.BitmapCount; ++k) {
    // The image list counts from 1 and the reader's arrays from 0, so bitmap 0 is image 1. A null
    // picture keeps its row, with null for width and height.
    const Picture& picture = services.ImageListItem(k + 1);
    const bool loaded = !picture.IsNull();
    out.bitmaps.push_back({{"index", k},
                           {"offset", reader.BitmapOffset[k]},
                           {"id", reader.BitmapID[k]},
                           {"size", sizes[static_cast<size_t>(k)]},
                           {"width", Nullable(picture.width, loaded)},
                           {"height", Nullable(picture.height, loaded)}});
  }
  // After a failed load `map` stays a default json value, which is printed as null.
  if (reader.LoadOutcome.ok()) {
    out.map = {{"offset", reader.MapOffset},
               {"size", reader.MapSize},
               {"object_list", reader.ObjectListOffset},
               {"catalog_list", reader.CatalogListOffset},
               {"bitmap_list", reader.BitmapListOffset}};
  }
}

}  // namespace

Reading ReadObjectFile(const std::string& path) {
  OpenedFile file(path);
  ParseIFF& reader = file.reader();
  HeadlessServices& services = file.services();

  Reading out;
  out.file = path;
  out.outcome = reader.LoadOutcome;
  // Only the first message is kept if there were several.
  if (!services.messages().empty()) out.message = services.messages().front();
  // The open command puts Label4 back to its opening caption, which the load
  // replaces with the object count when it writes one.
  if (std::string caption = services.Caption("Label4"); caption != kObjectListCaption) {
    out.caption = std::move(caption);
  }
  // A file that cannot be opened returns with empty arrays; one rejected for another reason goes
  // on and reports what the reader holds.
  if (out.outcome.outcome == Outcome::kCannotOpen) return out;
  ReadObjects(reader, services, out);
  ReadTables(reader, services, out);
  return out;
}

json ReadingJson(const Reading& r) {
  json message = nullptr;
  // A message that came with a successful load is left out of the JSON.
  if (!r.outcome.ok() && r.message) {
    message = {{"title", r.message->title}, {"text", r.message->text}};
  }
  return {{"file", r.file},
          {"status", OutcomeName(r.outcome.outcome)},
          {"message", message},
          {"map", r.map},
          {"caption", r.caption ? json(*r.caption) : json(nullptr)},
          {"objects", r.objects},
          {"catalogs", r.catalogs},
          {"bitmaps", r.bitmaps}};
}

std::string CompactJson(const json& value) {
  // An indent of -1 puts everything on one line. The replace handler is needed because dump() by
  // default throws on invalid UTF-8.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string IndentedJson(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace vellmora::cli
