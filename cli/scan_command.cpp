// vellmora scan PATH... [--format ndjson|json|csv] [--jobs N] [--quiet]: every
// object file under the PATHs, read in parallel, reported in path order with
// the same readings as `vellmora list --json`.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "cli/commands.hpp"
#include "cli/csv.hpp"
#include "cli/file_printers.hpp"
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"
#include "walk/folder_walk.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::cli {

namespace {

// What the pass hands on for one file: its output text in the chosen format.
struct FileResult {
  std::string text;
  size_t objects = 0;
  bool loaded = false;
};

// Formats the text as part of the work on each file, so that handing on a result only has to write
// it. It touches nothing but its arguments, which lets several threads run it at once.
FileResult ScanFile(const ObjectFile& file, const std::string& format) {
  FileResult result;
  result.loaded = file.Loaded();
  result.objects = file.objects.size();
  if (format == "csv") {
    AppendCsvRows(result.text, file);
  } else {
    AppendFileJson(result.text, file, -1);
    // In the json format the separator is left to the code that writes the results, which knows
    // the position of each file.
    if (format == "ndjson") result.text += "\n";
  }
  return result;
}

}  // namespace

int RunScan(const ScanOptions& options, std::ostream& out, std::ostream& err) {
  auto write = [&out](std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  const std::optional<walk::FolderWalk> found = WalkForCommand("scan", options.pass.paths, err);
  // Returns before the CSV header or the opening bracket is written, so a mistyped PATH leaves
  // stdout empty.
  if (!found) return ExitStatusFor(Ending::kMissingInput);
  const walk::FolderWalk& walk = *found;

  const bool json_array = options.format == "json";
  // Written even if the walk found no files, so the CSV output has its header in any case.
  if (options.format == "csv") write(CsvHeader());
  if (json_array) write("[");

  ProgressLine progress(options.pass.ProgressOut(), walk.files.size());
  // Starts as false when a folder could not be listed: the scan then ends as kRejected even if
  // every file found was loaded.
  bool all_loaded = !walk.incomplete;
  size_t objects = 0;
  // The first function reads and formats file i with the opener it is given. The second writes the
  // results and updates `objects` and `all_loaded` without a lock, so its calls must come one at a
  // time and in index order.
  walk::ParallelPass<FileResult, walk::FileOpener>(
      walk.files.size(), options.pass.Jobs(),
      [&](walk::FileOpener& opener, size_t i) {
        return ScanFile(ReadWalkedFile(opener, walk.files, i), options.format);
      },
      [&](size_t i, FileResult result) {
        // The separator goes before each object, so no comma follows the last: two files give "[",
        // a newline, the first object, a comma and newline, then the second.
        if (json_array) write(i == 0 ? "\n" : ",\n");
        write(result.text);
        all_loaded = all_loaded && result.loaded;
        objects += result.objects;
        progress.Update(i + 1, objects);
      });
  // The line has to be gone before OutputWritten may report a failure on `err`.
  progress.Clear();

  // With no files the array is closed on the same line, as "[]".
  if (json_array) write(walk.files.empty() ? "]\n" : "\n]\n");
  // A failed write takes precedence over rejected files in the exit status.
  if (!OutputWritten("scan", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
}

void AddScanCommand(CLI::App& app, std::function<int()>& run) {
  auto* scan = app.add_subcommand(
      "scan", "Read every object file under folders and files, in parallel, in path order");
  auto options = std::make_shared<ScanOptions>();
  AddPassOptions(*scan, options->pass);
  // ScanFile treats whatever is not "csv" as JSON, so a new format needs a branch there as well as
  // an entry in this list.
  scan->add_option("--format", options->format,
                   "ndjson: the `list --json` object of each file on one line (default); "
                   "json: the same objects as one array; csv: one row per object")
      ->check(CLI::IsMember({"ndjson", "json", "csv"}));
  scan->callback(
      [&run, options] { run = [options] { return RunScan(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
