#pragma once

// Object files for the index's tests, and the index commands run in-process.

#include <sstream>
#include <string>
#include <vector>

#include "cli/index_commands.hpp"
#include "fixtures/fixture_builder.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

struct Furniture {
  std::string name;
  int16_t price = 0;
  uint8_t room = 1;
  uint8_t type = 1;
  uint32_t tint = 0;  // the thumbnail's colour: same tint, same pixels
  std::string desc = "A fine thing.";
};

// An object file of `items`, each with its catalogue texts and a 4 x 4 thumbnail.
inline fixture::Bytes FurnitureFile(const std::vector<Furniture>& items) {
  using namespace fixture;
  std::vector<ObjectItem> objects;
  std::vector<CatalogItem> catalogs;
  std::vector<BitmapItem> bitmaps;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto id = static_cast<int16_t>(2000 + i);
    const Furniture& f = items[i];
    objects.push_back({f.name, id, f.price, f.room, f.type, id});
    catalogs.push_back({id, f.name, f.desc});
    bitmaps.push_back({id, Bitmap(4, 4, [t = f.tint](int x, int y) { return t + x * 16 + y; })});
  }
  return fixture::ObjectFile(objects, catalogs, bitmaps);
}

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

template <class Options, class Run>
CommandResult RunCommand(const Options& options, Run run) {
  std::ostringstream out, err;
  CommandResult result;
  result.status = run(options, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline CommandResult Index(const std::vector<std::string>& paths, const std::string& db,
                           size_t stop_after = 0, bool rebuild = false) {
  cli::IndexOptions options;
  options.pass.paths = paths;
  options.pass.quiet = true;
  options.pass.jobs = 2;
  options.db = db;
  options.stop_after = stop_after;
  options.rebuild = rebuild;
  return RunCommand(options, cli::RunIndex);
}

inline CommandResult Find(const std::string& db, std::vector<std::string> words,
                          const std::string& format = "ndjson", const std::string& sort = "file") {
  cli::FindOptions options;
  options.db = db;
  options.words = std::move(words);
  options.format = format;
  options.sort = sort;
  return RunCommand(options, cli::RunFind);
}

}  // namespace vellmora::testing
