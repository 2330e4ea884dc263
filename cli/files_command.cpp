// vellmora files [--rejected] [--format table|csv|json] [--db FILE]: the
// files of the index, or only those it holds as not loaded, each with how
// it was read and the system's reason, as `vellmora index` named them.
#include <iostream>
#include <memory>
#include <string>

#include "cli/csv.hpp"
#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/json_writer.hpp"
#include "index/object_search.hpp"

namespace vellmora::cli {

namespace {

// Writes the separator before the object, not after it, so no comma trails the last one: the first
// file gives a line break, later ones a comma and a line break. RunFiles writes the brackets
// around them.
void AppendJson(std::string& out, bool first, const index::ListedFile& file) {
  out += first ? "\n" : ",\n";
  JsonWriter w(out, -1);
  w.BeginObject();
  // For a path that is not UTF-8 this also adds a file_bytes member with the path in base64.
  PathField(w, "file", file.path);
  w.Field("status", file.status);
  w.Field("reason", file.error);
  w.EndObject();
}

// The fields must stay in the order of the header that RunFiles puts at the start of the text.
void AppendCsv(std::string& out, const index::ListedFile& file) {
  out += CsvTextField(file.path) + "," + CsvField(file.status) + "," + CsvTextField(file.error) +
         std::string(kCsvRecordEnd);
}

}  // namespace

// Gathers the whole listing in one string and writes it only after the read has succeeded, so a
// read that fails midway leaves nothing on `out`.
int RunFiles(const FilesOptions& options, std::ostream& out, std::ostream& err) {
  OpenedIndex opened = OpenIndexFor("files", options.db, index::OpenMode::kRead, err);
  // OpenIndexFor has already written the message to `err`.
  if (!opened.db) return opened.status;
  std::string text = options.format == "csv"    ? "file,status,reason" + std::string(kCsvRecordEnd)
                     : options.format == "json" ? "["
                                                : "";
  bool first = true;
  const index::IndexResult<index::Done> listed =
      index::ForEachFile(*opened.db, [&](const index::ListedFile& file) {
        // Returns before `first` is cleared, so a file left out never leads to a comma in the
        // JSON.
        if (options.rejected && OutcomeNamed(file.status) == Outcome::kOk) return;
        if (options.format == "json") {
          AppendJson(text, first, file);
        } else if (options.format == "csv") {
          AppendCsv(text, file);
        } else {
          text += FileLine(file.path, file.status, file.error) + "\n";
        }
        first = false;
      });
  if (!listed.ok()) return ReportReadFailure("files", opened, listed.failure(), err);
  // With no file listed the text is "[]"; otherwise the closing bracket gets a line of its own.
  if (options.format == "json") text += first ? "]\n" : "\n]\n";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!OutputWritten("files", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  return ExitStatusFor(Ending::kDone);
}

void AddFilesCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "files", "List the indexed files, or those not read as object files, and why");
  // The parser fills these fields after this function has returned, so the callback's copy of the
  // pointer keeps them alive.
  auto options = std::make_shared<FilesOptions>();
  command->add_flag("--rejected", options->rejected,
                    "Only the files the index holds as not loaded (what vellmora index named "
                    "as rejected): not object files, damaged, or that could not be opened");
  command
      ->add_option("--format", options->format,
                   "table (default): one line per file, PATH (STATUS): REASON, as vellmora index "
                   "prints them; csv: file, status and reason columns; json: an array of "
                   "objects with file, status and reason")
      ->check(CLI::IsMember({"table", "csv", "json"}));
  AddDbOption(*command, options->db);
  command->callback(
      [&run, options] { run = [options] { return RunFiles(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
