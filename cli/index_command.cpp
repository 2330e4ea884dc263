// vellmora index [PATH...] [--db FILE] [--jobs N] [--quiet] [--rebuild]:
// brings the collection index up to date with the object files under the
// PATHs, or under every PATH it keeps when none is given
// (index::UpdateIndex), and tells how it went: the walk's and the index's
// messages on stderr, the progress line on a terminal, the counts on stdout.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/progress_line.hpp"
#include "pictures/platform_loader.hpp"

namespace vellmora::cli {

namespace {

// The progress line of the files read, drawn once the walk is sorted.
class ReadProgress {
 public:
  explicit ReadProgress(std::FILE* out) : out_(out) {}

  void Step(const index::UpdateStep& step) {
    if (!line_) line_.emplace(out_, step.to_read);
    if (step.read > 0) line_->Update(step.read, step.objects);
  }
  // Erases the line, before anything else is printed.
  void Clear() {
    if (line_) line_->Clear();
  }

 private:
  std::FILE* out_;
  std::optional<ProgressLine> line_;
};

// The exit status of a failed run, with its message on `err`.
int Failed(const index::IndexFailure& failure, std::ostream& err) {
  err << "vellmora index: " << Printable(failure.message) << "\n";
  return ExitStatusFor(failure.fault == index::IndexFault::kUnusable ? Ending::kUnusableIndex
                                                                     : Ending::kWriteFailed);
}

// A file the index holds as not loaded: its path, the index's name for how
// it was read (as `find` and the web app give it) and the system's reason.
void TellRejected(const index::RejectedFile& file, std::ostream& err) {
  err << "vellmora index: rejected "
      << FileLine(file.path, std::string(OutcomeName(file.outcome)), file.reason) << "\n";
}

// Whether `outcome` says the file is no object file, which a collection's
// folder may hold for good, rather than one that could not be read.
bool NoObjectFile(Outcome outcome) {
  return outcome == Outcome::kNotAnIff || outcome == Outcome::kNoResourceMap;
}

// How a run that went through ended: files it could not read, or folders it
// could not list, fail it; files that are no object files do not.
Ending RunEnding(const index::UpdateReport& report) {
  if (report.incomplete) return Ending::kRejected;
  for (const index::RejectedFile& file : report.rejected) {
    if (!NoObjectFile(file.outcome)) return Ending::kRejected;
  }
  return report.rejected.empty() ? Ending::kDone : Ending::kOnlyOthers;
}

}  // namespace

index::UpdateProgress TellingProgress(std::ostream& err) {
  index::UpdateProgress progress;
  progress.unlistable = [&err](const std::string& folder, const std::string& reason) {
    err << "vellmora index: cannot list " << Printable(folder) << ": " << reason << "\n";
  };
  return progress;
}

int TellIndexRun(const index::IndexResult<index::UpdateReport>& run, std::ostream& out,
                 std::ostream& err) {
  if (!run.ok()) return Failed(run.failure(), err);
  const index::UpdateReport& report = run.value();
  for (const std::string& path : report.missing) {
    err << "vellmora index: " << Printable(path) << ": No such file or directory\n";
  }
  if (!report.missing.empty()) return ExitStatusFor(Ending::kMissingInput);
  if (report.no_roots) {
    err << "vellmora index: the index knows no folders yet (vellmora index PATH... indexes some)\n";
    return ExitStatusFor(Ending::kUsage);
  }
  for (const std::string& root : report.gone) {
    err << "vellmora index: " << Printable(root) << " is gone: its files left the index\n";
  }
  if (report.stopped) return ExitStatusFor(Ending::kDone);
  for (const index::RejectedFile& file : report.rejected) TellRejected(file, err);
  const index::UpdateCounts& c = report.counts;
  out << c.added << " added, " << c.changed << " changed, " << c.removed << " removed, "
      << c.unchanged << " unchanged, " << c.rejected << " rejected\n";
  if (!OutputWritten("index", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  return ExitStatusFor(RunEnding(report));
}

std::string FileLine(const std::string& path, const std::string& status,
                     const std::string& reason) {
  return Printable(path) + " (" + status + ")" + (reason.empty() ? "" : ": " + Printable(reason));
}

int RunIndex(const IndexOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> db = IndexPathFor("index", options.db, err);
  if (!db) return ExitStatusFor(Ending::kUsage);
  index::UpdateOptions update;
  update.rebuild = options.rebuild;
  update.jobs = options.pass.Jobs();
  update.pictures = &PlatformPictureLoader();
  ReadProgress read(options.pass.ProgressOut());
  index::UpdateProgress progress = TellingProgress(err);
  progress.step = [&read](const index::UpdateStep& step) { read.Step(step); };
  // A decoder that turned out unable to decode ends the run before the files
  // it read are written; main() then tells why.
  const DecoderHealth& decoder = PlatformDecoderHealth();
  const auto stop = [&decoder] { return decoder.broken.load(std::memory_order_acquire); };
  const index::IndexResult<index::UpdateReport> run =
      index::UpdateIndex(*db, options.pass.paths, update, progress, stop);
  read.Clear();
  return TellIndexRun(run, out, err);
}

void AddIndexCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "index", "Bring the collection index up to date with the object files under folders");
  auto options = std::make_shared<IndexOptions>();
  AddPassOptions(*command, options->pass);
  AddDbOption(*command, options->db);
  // With no PATH, the index is brought up to date with every PATH it keeps.
  command->get_option("PATH")->required(false)->description(
      "Object files and folders (walked for *.iff, any letter case); none: each "
      "that the index was asked to index before");
  command->add_flag("--rebuild", options->rebuild,
                    "Start the index afresh (only a file that is a vellmora index is replaced)");
  command->callback(
      [&run, options] { run = [options] { return RunIndex(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
