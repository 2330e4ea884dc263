#pragma once

// The commands over the collection index (Linux builds): `index` brings it
// up to date, `find` and `duplicates` answer from it alone, and `catalogue
// --db` writes the page from it. Each run function takes its options and the
// streams it writes to, and returns the exit status.

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/picture_pass.hpp"

namespace vellmora::cli {

struct IndexOptions {
  PassOptions pass;
  std::string db;  // empty: the default index
  bool rebuild = false;
  // For tests: end the run, as one stopped there would, once this many files
  // are written and committed (0: never).
  size_t stop_after = 0;
  // Told the files done of all the walk found, once the walk is sorted and
  // after each file written (the web app shows it).
  std::function<void(size_t done, size_t total)> progress;
  // Ends the run after the file being written when it becomes true (the web
  // app's Ctrl+C); what was written stays, as after a stopped run.
  const std::atomic<bool>* cancel = nullptr;
};
int RunIndex(const IndexOptions& options, std::ostream& out, std::ostream& err);

struct FindOptions {
  std::vector<std::string> words;
  std::string room;
  std::string type;
  std::string sort = "name";
  std::string limit;  // empty: every match
  std::string format = "table";
  std::string db;
  // Ends a list of every object with a line of how many there are, on the
  // error stream: for a person reading at a terminal, never for a script.
  bool count_line = false;
};
int RunFind(const FindOptions& options, std::ostream& out, std::ostream& err);

struct DuplicatesOptions {
  std::string format = "table";
  std::string db;
};
int RunDuplicates(const DuplicatesOptions& options, std::ostream& out, std::ostream& err);

// Writes the catalogue page of everything the index at `db` holds.
int RunCatalogueFromIndex(const std::string& db, const std::string& page, std::ostream& err);

void AddIndexCommand(CLI::App& app, std::function<int()>& run);
void AddFindCommand(CLI::App& app, std::function<int()>& run);
void AddDuplicatesCommand(CLI::App& app, std::function<int()>& run);

// The --db option of the commands over the index.
void AddDbOption(CLI::App& command, std::string& db);

}  // namespace vellmora::cli
