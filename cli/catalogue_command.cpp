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
#include "cli/object_pictures.hpp"
#include "cli/parallel_pass.hpp"
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"

namespace vellmora::cli {

namespace {

struct CatalogueOptions {
  PassOptions pass;
  std::string out;
  std::string db;  // the index to write the page from, instead of PATHs
};

int RunCatalogue(const CatalogueOptions& options) {
#ifdef VELLMORA_WITH_INDEX
  if (!options.db.empty()) return RunCatalogueFromIndex(options.db, options.out, std::cerr);
#endif
  if (options.pass.paths.empty()) {
    std::cerr << "vellmora catalogue: PATH is required (or --db with an index)\n";
    return ExitStatusFor(Ending::kUsage);
  }
  const std::optional<FolderWalk> walk = WalkForCommand("catalogue", options.pass.paths);
  if (!walk) return ExitStatusFor(Ending::kMissingInput);
  const std::vector<std::string>& files = walk->files;
  ProgressLine progress(options.pass.ProgressOut(), files.size());
  CataloguePage page;
  bool all_loaded = !walk->incomplete;
  ParallelPass<CatalogueFile>(
      files.size(), options.pass.Jobs(),
      [&](size_t i) { return PrepareCatalogueFile(ReadObjectPictures(files[i])); },
      [&](size_t i, const CatalogueFile& file) {
        all_loaded = all_loaded && file.loaded;
        page.Add(file);
        progress.Update(i + 1, page.ObjectCount());
      });
  progress.Clear();
  std::string error;
  if (!page.Write(options.out, error)) {
    std::cerr << "vellmora catalogue: " << Printable(error) << "\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
}

}  // namespace

void AddCatalogueCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "catalogue", "Write one self-contained web page of every object, with search and filters");
  auto options = std::make_shared<CatalogueOptions>();
  AddPassOptions(*command, options->pass);
  command->add_option("--out", options->out, "The page to write (FILE.html)")->required();
#ifdef VELLMORA_WITH_INDEX
  CLI::Option* paths = command->get_option("PATH");
  paths->required(false);
  command->add_option("--db", options->db, "Write the page of this index instead of reading PATHs")
      ->excludes(paths);
#endif
  command->callback([&run, options] { run = [options] { return RunCatalogue(*options); }; });
}

}  // namespace vellmora::cli
