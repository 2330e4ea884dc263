// vellmora list FILE [--json]: what the viewer lists and shows for each object.
#include <iostream>

#include "cli/commands.hpp"
#include "cli/file_printers.hpp"
#include "cli/object_pictures.hpp"

namespace vellmora::cli {

// A rejected file is reported differently by mode: with --json its object still goes to stdout and
// stderr stays quiet, while the table mode prints the reason on stderr. Both end with the
// kRejected status.
int RunList(const ListOptions& options, std::ostream& out, std::ostream& err) {
  if (options.file.empty()) {
    err << "vellmora list: FILE must not be empty\n";
    return ExitStatusFor(Ending::kUsage);
  }
  const ObjectFile file = ReadObjectPictures(options.file);
  // This ends the run before any output, with --json too, so a file that cannot be opened leaves
  // stdout empty.
  if (file.outcome.outcome == Outcome::kCannotOpen) {
    err << OutcomeText(file.outcome) << "\n";
    return ExitStatusFor(Ending::kMissingInput);
  }
  std::string text;
  if (options.json) {
    AppendFileJson(text, file, 2);
    text += "\n";
  } else if (file.Loaded()) {
    // A rejected file has no list to show: stdout stays empty.
    text = ListTable(file);
  }
  out << text;
  // Checked before the load result, so a failed write decides the exit status even when the file
  // was also rejected.
  if (!OutputWritten("list", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  if (!file.Loaded()) {
    if (!options.json) err << OutcomeText(file.outcome) << "\n";
    return ExitStatusFor(Ending::kRejected);
  }
  return ExitStatusFor(Ending::kDone);
}

void AddListCommand(CLI::App& app, std::function<int()>& run) {
  auto* list = app.add_subcommand("list", "List the objects of an object file and their details");
  auto options = std::make_shared<ListOptions>();
  list->add_option("FILE", options->file, "The object file")->required();
  list->add_flag("--json", options->json, "Print one JSON object (UTF-8) instead of a table");
  // The callback only stores the job; main() runs it once parsing is over. The captured shared_ptr
  // keeps the options alive after this function returns.
  list->callback(
      [&run, options] { run = [options] { return RunList(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
