/*
 * Holds the steps shared by commands that read many object files: binding the options, turning the
 * PATHs into a file list, and reading one entry of that list with the decoder attached. Names from
 * the disk pass through Printable before they reach an error message.
 */
#include "cli/picture_pass.hpp"

#include <ostream>

#include "cli/object_pictures.hpp"
#include "cli/progress_line.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::cli {

unsigned PassOptions::Jobs() const {
  return jobs > 0 ? jobs : walk::DefaultJobs();
}

// The null result makes ProgressLine draw nothing, so callers need no test of their own.
std::FILE* PassOptions::ProgressOut() const {
  return StderrIsTerminal() && !quiet ? stderr : nullptr;
}

// CLI11 writes into `options` while parsing, so the struct must outlive this call and the parse.
void AddPassOptions(CLI::App& command, PassOptions& options) {
  command
      .add_option("PATH", options.paths,
                  "Object files (any name) and folders (walked for *.iff, any letter case)")
      ->required();
  // The range refuses an explicit 0, which stays reserved for "not given".
  command.add_option("--jobs", options.jobs, "Files read at once (default: one per core)")
      ->check(CLI::Range(1u, 1024u));
  command.add_flag("--quiet", options.quiet, "No progress line, even on a terminal");
}

std::optional<walk::FolderWalk> WalkForCommand(const std::string& command,
                                               const std::vector<std::string>& paths,
                                               std::ostream& err) {
  walk::FolderWalk walk =
      walk::WalkPaths(paths, ".iff", [&](const std::string& folder, const std::string& reason) {
        err << "vellmora " << command << ": cannot list " << Printable(folder) << ": " << reason
            << "\n";
      });
  if (walk.missing.empty()) return walk;
  // Names every missing PATH before giving up, so that one run shows them all.
  for (const std::string& path : walk.missing) {
    err << "vellmora " << command << ": " << Printable(path) << ": No such file or directory\n";
  }
  return std::nullopt;
}

ObjectFile ReadWalkedFile(walk::FileOpener& opener, const walk::PathList& files, size_t i) {
  FileReader file;
  const OutcomeRecord opened = opener.Open(files, i, file);
  return ReadObjectPictures(file, opened);
}

std::string Printable(std::string text) {
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // names would turn into question marks. An escape character is replaced as well, so a file
    // name cannot send control sequences to the terminal.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace vellmora::cli
