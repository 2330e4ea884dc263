// vellmora catalogue PATH... --out FILE.html: one self-contained web page of
// every object's thumbnail and details, with search, filters and sorting.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/catalogue_page.hpp"
#include "cli/commands.hpp"
#include "cli/object_pictures.hpp"
#include "cli/parallel_pass.hpp"
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"

namespace vellmora::cli {

namespace {

struct CatalogueOptions {
  PassOptions pass;
  std::string out;
};

int RunCatalogue(const CatalogueOptions& options) {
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
  command->callback([&run, options] { run = [options] { return RunCatalogue(*options); }; });
}

}  // namespace vellmora::cli
