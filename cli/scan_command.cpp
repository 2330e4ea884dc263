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
#include "cli/folder_walk.hpp"
#include "cli/object_reading.hpp"
#include "cli/parallel_pass.hpp"
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"

namespace vellmora::cli {

namespace {

struct ScanOptions {
  PassOptions pass;
  std::string format = "ndjson";
};

// What the pass hands on for one file: its output text in the chosen format.
struct FileResult {
  std::string text;
  size_t objects = 0;
  bool loaded = false;
};

// One file: the very reading `vellmora list --json` prints, or why the file
// cannot be opened.
json ScanFile(const std::string& path) {
  const Reading reading = ReadObjectFile(path);
  if (reading.outcome.outcome == Outcome::kCannotOpen) {
    return {{"file", path}, {"status", "cannot-open"}, {"error", reading.outcome.reason}};
  }
  return ReadingJson(reading);
}

const char* const kCsvHeader[] = {"file",
                                  "status",
                                  "index",
                                  "name",
                                  "id",
                                  "price",
                                  "room",
                                  "type",
                                  "catalog_name",
                                  "catalog_desc",
                                  "thumbnail_width",
                                  "thumbnail_height"};

std::string CsvNumber(const json& value) {
  return value.is_number() ? std::to_string(value.get<int64_t>()) : std::string();
}

std::string CsvHeader() {
  std::string line;
  for (const char* name : kCsvHeader) line += (line.empty() ? "" : ",") + std::string(name);
  return line + std::string(kCsvRecordEnd);
}

// One row per object; a file without objects (rejected, unopened or empty)
// gets one row whose object columns are empty.
std::string CsvRows(const json& file) {
  const std::string lead = CsvTextField(file["file"].get<std::string>()) + "," +
                           CsvField(file["status"].get<std::string>());
  if (!file.contains("objects") || file["objects"].empty()) {
    return lead + std::string(10, ',') + std::string(kCsvRecordEnd);
  }
  const json& objects = file["objects"];
  std::string rows;
  for (const json& o : objects) {
    // The size of the picture shown for the object, as the viewer shows it.
    json width, height;
    const json& bitmaps = file["bitmaps"];
    if (o["picture"].is_number() && o["picture"].get<size_t>() <= bitmaps.size()) {
      const json& bitmap = bitmaps[o["picture"].get<size_t>() - 1];
      width = bitmap["width"];
      height = bitmap["height"];
    }
    rows += lead + "," + CsvNumber(o["index"]) + "," + CsvTextField(o["name"].get<std::string>()) +
            "," + CsvNumber(o["id"]) + "," + CsvNumber(o["price"]) + "," +
            CsvField(o["room"].get<std::string>()) + "," + CsvField(o["type"].get<std::string>()) +
            "," + CsvTextField(o["catalog_name"].get<std::string>()) + "," +
            CsvTextField(o["catalog_desc"].get<std::string>()) + "," + CsvNumber(width) + "," +
            CsvNumber(height) + std::string(kCsvRecordEnd);
  }
  return rows;
}

FileResult Format(const json& file, const std::string& format) {
  FileResult result;
  result.loaded = file["status"] == "ok";
  result.objects = file.contains("objects") ? file["objects"].size() : 0;
  if (format == "csv") {
    result.text = CsvRows(file);
  } else {
    result.text = CompactJson(file);
    if (format == "ndjson") result.text += "\n";
  }
  return result;
}

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int RunScan(const ScanOptions& options) {
  const std::optional<FolderWalk> found = WalkForCommand("scan", options.pass.paths);
  if (!found) return kExitUsage;
  const FolderWalk& walk = *found;

  const bool json_array = options.format == "json";
  if (options.format == "csv") Write(CsvHeader());
  if (json_array) Write("[");

  ProgressLine progress(options.pass.ProgressOut(), walk.files.size());
  bool all_loaded = !walk.incomplete;
  size_t objects = 0;
  ParallelPass<FileResult>(
      walk.files.size(), options.pass.Jobs(),
      [&](size_t i) { return Format(ScanFile(walk.files[i]), options.format); },
      [&](size_t i, FileResult result) {
        if (json_array) Write(i == 0 ? "\n" : ",\n");
        Write(result.text);
        all_loaded = all_loaded && result.loaded;
        objects += result.objects;
        progress.Update(i + 1, objects);
      });
  progress.Clear();

  if (json_array) Write(walk.files.empty() ? "]\n" : "\n]\n");
  if (std::fflush(stdout) != 0) {
    std::cerr << "vellmora scan: cannot write the output\n";
    return kExitRejected;
  }
  return all_loaded ? kExitOk : kExitRejected;
}

}  // namespace

void AddScanCommand(CLI::App& app, std::function<int()>& run) {
  auto* scan = app.add_subcommand(
      "scan", "Read every object file under folders and files, in parallel, in path order");
  auto options = std::make_shared<ScanOptions>();
  AddPassOptions(*scan, options->pass);
  scan->add_option("--format", options->format,
                   "ndjson: the `list --json` object of each file on one line (default); "
                   "json: the same objects as one array; csv: one row per object")
      ->check(CLI::IsMember({"ndjson", "json", "csv"}));
  scan->callback([&run, options] { run = [options] { return RunScan(*options); }; });
}

}  // namespace vellmora::cli
