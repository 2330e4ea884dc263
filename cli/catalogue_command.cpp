// vellmora catalogue PATH... --out FILE.html: one self-contained web page of
// every object's thumbnail and details, with search, filters and sorting.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/catalogue_page.hpp"
#include "cli/commands.hpp"
#ifdef VELLMORA_WITH_INDEX
#include "cli/index_commands.hpp"
#endif
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::cli {

// Files that fail to load do not stop the pass: the page is still written and the exit status
// reports them afterwards. A failed write takes precedence over that status.
int RunCatalogue(const CatalogueOptions& options, std::ostream& /*out*/, std::ostream& err) {
#ifdef VELLMORA_WITH_INDEX
  if (!options.db.empty()) return RunCatalogueFromIndex(options.db, options.out, err);
#endif
  // Checked here because index builds make PATH optional to the parser.
  if (options.pass.paths.empty()) {
    err << "vellmora catalogue: PATH is required (or --db with an index)\n";
    return ExitStatusFor(Ending::kUsage);
  }
  const std::optional<walk::FolderWalk> walk = WalkForCommand("catalogue", options.pass.paths, err);
  if (!walk) return ExitStatusFor(Ending::kMissingInput);
  const walk::PathList& files = walk->files;
  ProgressLine progress(options.pass.ProgressOut(), files.size());
  CataloguePage page;
  // A walk that was cut short counts as a rejection even if every file it found loads.
  bool all_loaded = !walk->incomplete;
  // The first callback prepares one file and touches no shared result. The second changes page,
  // all_loaded and progress without a lock, so its calls must not overlap, and i + 1 is a true
  // count only if they come in index order.
  walk::ParallelPass<CatalogueFile, walk::FileOpener>(
      files.size(), options.pass.Jobs(),
      [&](walk::FileOpener& opener, size_t i) {
        return PrepareCatalogueFile(ReadWalkedFile(opener, files, i));
      },
      [&](size_t i, const CatalogueFile& file) {
        all_loaded = all_loaded && file.loaded;
        page.Add(file);
        progress.Update(i + 1, page.ObjectCount());
      });
  progress.Clear();
  const OutcomeRecord written = page.Write(options.out);
  if (!written.ok()) {
    err << "vellmora catalogue: " << Printable(OutcomeText(written)) << "\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
}

void AddCatalogueCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "catalogue", "Write one self-contained web page of every object, with search and filters");
  auto options = std::make_shared<CatalogueOptions>();
  AddPassOptions(*command, options->pass);
  command->add_option("--out", options->out, "The page to write (FILE.html)")->required();
#ifdef VELLMORA_WITH_INDEX
  // PATH has to be optional for --db to stand alone; excludes then refuses the two together.
  CLI::Option* paths = command->get_option("PATH");
  paths->required(false);
  command->add_option("--db", options->db, "Write the page of this index instead of reading PATHs")
      ->excludes(paths);
#endif
  // Parsing only stores the command in run, for the caller to start later. The options are held by
  // shared pointer because both lambdas outlive this function.
  command->callback([&run, options] {
    run = [options] { return RunCatalogue(*options, std::cout, std::cerr); };
  });
}

}  // namespace vellmora::cli
