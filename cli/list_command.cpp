// vellmora list FILE [--json]: what the viewer lists and shows for each object.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "base/outcome.hpp"
#include "cli/commands.hpp"
#include "cli/picture_source.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "windows/headless/headless_services.hpp"

namespace vellmora::cli {

namespace {

// Keys keep the order in which they are written.
using json = nlohmann::ordered_json;

// Everything the command reports about one object file.
struct Reading {
  std::string file;
  OutcomeRecord outcome;
  std::optional<HeadlessServices::Message> message;
  std::optional<std::string> caption;
  json objects = json::array();
  json catalogs = json::array();
  json bitmaps = json::array();
  json map;
};

json Nullable(int value, bool present) {
  return present ? json(value) : json(nullptr);
}

// Selects every entry in turn, as a user clicking down the list would, and
// records what the details area shows for it.
void ReadObjects(ParseIFF& reader, HeadlessServices& services, Reading& out) {
  for (int i = 0; i < services.ListCount(); ++i) {
    services.ListSelect(i);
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
  const std::vector<int32_t> sizes = BitmapChunkSizes(reader);
  for (int k = 0; k < reader.BitmapCount; ++k) {
    const Picture& picture = services.ImageListItem(k + 1);
    const bool loaded = !picture.IsNull();
    out.bitmaps.push_back({{"index", k},
                           {"offset", reader.BitmapOffset[k]},
                           {"id", reader.BitmapID[k]},
                           {"size", sizes[static_cast<size_t>(k)]},
                           {"width", Nullable(picture.width, loaded)},
                           {"height", Nullable(picture.height, loaded)}});
  }
  if (reader.LoadOutcome.ok()) {
    out.map = {{"offset", reader.MapOffset},
               {"size", reader.MapSize},
               {"object_list", reader.ObjectListOffset},
               {"catalog_list", reader.CatalogListOffset},
               {"bitmap_list", reader.BitmapListOffset}};
  }
}

Reading Read(const std::string& path) {
  HeadlessServices services(ToolPictureLoader());
  // The tool writes nothing: its thumbnails are decoded from memory.
  ParseIFF reader(services, ParseIFF::ThumbnailRoute::kMemory);
  services.on_select = [&](int s) { ShowObject(reader, services, s); };

  Reading out;
  out.file = path;
  OpenObjectFile(reader, services, path);
  out.outcome = reader.LoadOutcome;
  if (!services.messages().empty()) out.message = services.messages().front();
  if (services.HasCaption("Label4")) out.caption = services.Caption("Label4");
  if (out.outcome.outcome == Outcome::kCannotOpen) return out;
  ReadObjects(reader, services, out);
  ReadTables(reader, services, out);
  return out;
}

json ToJson(const Reading& r) {
  json message = nullptr;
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

std::string Pad(const std::string& text, size_t width) {
  // Count characters, not bytes, so that UTF-8 names line up.
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

void PrintTable(const Reading& r) {
  std::cout << r.caption.value_or("Number of Objects:") << "\n";
  if (r.objects.empty()) return;
  auto cell = [](const std::string& text, size_t width) { return Pad(text, width - 1) + " "; };
  std::cout << cell("#", 5) << cell("id", 8) << cell("name", 28) << cell("price", 8)
            << cell("room", 26) << cell("type", 26) << "catalogue name\n";
  for (const json& o : r.objects) {
    std::cout << cell(std::to_string(o["index"].get<int>()), 5)
              << cell(std::to_string(o["id"].get<int>()), 8) << cell(o["name"], 28)
              << cell(std::to_string(o["price"].get<int>()), 8) << cell(o["room"], 26)
              << cell(o["type"], 26) << o["catalog_name"].get<std::string>() << "\n";
  }
}

int RunList(const std::string& path, bool as_json) {
  if (path.empty()) {
    std::cerr << "vellmora list: FILE must not be empty\n";
    return kExitUsage;
  }
  const Reading r = Read(path);
  if (r.outcome.outcome == Outcome::kCannotOpen) {
    std::cerr << OutcomeText(r.outcome) << "\n";
    return kExitUsage;
  }
  if (as_json) {
    std::cout << ToJson(r).dump(2, ' ', false, json::error_handler_t::replace) << "\n";
  } else {
    PrintTable(r);
  }
  if (!r.outcome.ok()) {
    if (!as_json) std::cerr << OutcomeText(r.outcome) << "\n";
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

void AddListCommand(CLI::App& app, std::function<int()>& run) {
  auto* list = app.add_subcommand("list", "List the objects of an object file and their details");
  auto file = std::make_shared<std::string>();
  auto as_json = std::make_shared<bool>(false);
  list->add_option("FILE", *file, "The object file")->required();
  list->add_flag("--json", *as_json, "Print one JSON object (UTF-8) instead of a table");
  list->callback(
      [&run, file, as_json] { run = [file, as_json] { return RunList(*file, *as_json); }; });
}

}  // namespace vellmora::cli
