// vellmora catalogue PATH... --out FILE.html: one self-contained web page of
// every object's thumbnail and details, with search, filters and sorting.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/temp_files.hpp"
#include "cli/catalogue_page.hpp"
#include "cli/commands.hpp"
#include "cli/object_pictures.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

namespace {

struct CatalogueOptions {
  std::vector<std::string> paths;
  std::string out;
};

int RunCatalogue(const CatalogueOptions& options) {
  std::vector<std::string> files;
  std::string error;
  if (!FindObjectFiles(options.paths, files, error)) {
    std::cerr << "vellmora catalogue: " << error << "\n";
    return kExitUsage;
  }
  std::vector<CatalogueFile> readings(files.size());
  CataloguePage page;
  bool all_loaded = true;
  ForEachFile(
      files.size(),
      [&](size_t i) { readings[i] = PrepareCatalogueFile(ReadObjectPictures(files[i])); },
      [&](size_t i) {
        all_loaded = all_loaded && readings[i].loaded;
        page.Add(readings[i]);
        readings[i] = {};
      });
  const std::string html = page.Html();
  if (!WriteNewFile(options.out, {reinterpret_cast<const uint8_t*>(html.data()), html.size()})) {
    std::cerr << "vellmora catalogue: cannot write " << options.out << "\n";
    return kExitUsage;
  }
  return all_loaded ? kExitOk : kExitRejected;
}

}  // namespace

void AddCatalogueCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "catalogue", "Write one self-contained web page of every object, with search and filters");
  auto options = std::make_shared<CatalogueOptions>();
  command->add_option("PATH", options->paths, "Object files, and folders to walk for *.iff files")
      ->required();
  command->add_option("--out", options->out, "The page to write (FILE.html)")->required();
  command->callback([&run, options] { run = [options] { return RunCatalogue(*options); }; });
}

}  // namespace vellmora::cli
