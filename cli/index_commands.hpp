#pragma once

// The commands over the collection index (Linux builds): `index` brings it
// up to date, `find` and `duplicates` answer from it alone, and `catalogue
// --db` writes the page from it. Each run function takes its options and the
// streams it writes to, and returns the exit status.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/picture_pass.hpp"
#include "index/index_update.hpp"

namespace vellmora::cli {

struct IndexOptions {
  PassOptions pass;
  std::string db;  // empty: the default index
  bool rebuild = false;
};
int RunIndex(const IndexOptions& options, std::ostream& out, std::ostream& err);

// How `vellmora index` words a run, for the web app's background run too:
// what it tells as it goes (the folders it cannot list, on `err`), and how
// it ended (the failure or the missing PATHs on `err`, the counts on `out`),
// with the exit status.
index::UpdateProgress TellingProgress(std::ostream& err);
int TellIndexRun(const index::IndexResult<index::UpdateReport>& run, std::ostream& out,
                 std::ostream& err);

struct FindOptions {
  std::vector<std::string> words;
  std::string room;
  std::string type;
  std::string sort;   // empty: the best matches first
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

struct FilesOptions {
  bool rejected = false;  // only the files not loaded
  std::string format = "table";
  std::string db;
};
int RunFiles(const FilesOptions& options, std::ostream& out, std::ostream& err);

// A file of the index as `index` names a rejected one and `files` lists
// them: PATH (STATUS), and ": REASON" when the system gave a reason.
std::string FileLine(const std::string& path, const std::string& status, const std::string& reason);

// Writes the catalogue page of everything the index at `db` holds.
int RunCatalogueFromIndex(const std::string& db, const std::string& page, std::ostream& err);

void AddIndexCommand(CLI::App& app, std::function<int()>& run);
void AddFindCommand(CLI::App& app, std::function<int()>& run);
void AddDuplicatesCommand(CLI::App& app, std::function<int()>& run);
void AddFilesCommand(CLI::App& app, std::function<int()>& run);

// The --db option of the commands over the index.
void AddDbOption(CLI::App& command, std::string& db);

}  // namespace vellmora::cli
