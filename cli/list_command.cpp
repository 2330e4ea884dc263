// vellmora list FILE [--json]: what the viewer lists and shows for each object.
#include <iostream>

#include "base/outcome.hpp"
#include "cli/commands.hpp"
#include "cli/object_reading.hpp"
#include "reader/object_list.hpp"

namespace vellmora::cli {

namespace {

std::string Pad(const std::string& text, size_t width) {
  // Count characters, not bytes, so that UTF-8 names line up.
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

void PrintTable(const Reading& r) {
  std::cout << r.caption.value_or(kObjectListCaption) << "\n";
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
  const Reading r = ReadObjectFile(path);
  if (r.outcome.outcome == Outcome::kCannotOpen) {
    std::cerr << OutcomeText(r.outcome) << "\n";
    return kExitUsage;
  }
  if (as_json) {
    std::cout << IndentedJson(ReadingJson(r)) << "\n";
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
