// vellmora index PATH... [--db FILE] [--jobs N] [--quiet] [--rebuild]: brings
// the collection index up to date with the object files under the PATHs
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
  if (report.stopped) return ExitStatusFor(Ending::kDone);
  const index::UpdateCounts& c = report.counts;
  out << c.added << " added, " << c.changed << " changed, " << c.removed << " removed, "
      << c.unchanged << " unchanged, " << c.rejected << " rejected\n";
  out.flush();
  if (!out) return ExitStatusFor(Ending::kWriteFailed);
  const bool all_loaded = c.rejected == 0 && !report.incomplete;
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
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
  command->add_flag("--rebuild", options->rebuild,
                    "Start the index afresh (only a file that is a vellmora index is replaced)");
  command->callback(
      [&run, options] { run = [options] { return RunIndex(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
