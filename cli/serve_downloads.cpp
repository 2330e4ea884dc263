// vellmora serve --downloads: the web app over the game's downloads folder,
// or the folder the user chose, with the index brought up to date with it in
// the background. What the "Vellmora Collection" entries of the Start menu
// and the desktop run.
#include <iostream>

#include "cli/downloads_folder.hpp"
#include "cli/exit_status.hpp"
#include "cli/serve_command.hpp"
#include "settings/startup_folder.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmora::cli {

int RunServeDownloads(ServeOptions options, std::istream& in, std::ostream& out,
                      std::ostream& err) {
#ifdef _WIN32
  // The console window the Start menu entry opens is named for what it shows.
  SetConsoleTitleW(L"Vellmora Collection");
#endif
  DownloadsLookup lookup;
  lookup.game = settings::LookUpStartupFolder().resolved;
  lookup.remembered_file = RememberedDownloadsFile();
  lookup.choose_again = options.choose_downloads;
  const DownloadsFolder found = FindDownloadsFolder(lookup, in, err);
  if (found.source == DownloadsSource::kNone) {
    err << "vellmora serve: no downloads folder: the game is not installed here and no folder "
           "was chosen\n";
    return ExitStatusFor(Ending::kMissingInput);
  }
  options.paths = {found.folder};
  options.downloads_folder = found.folder;
  return RunServe(options, out, err);
}

void AddDownloadsOptions(CLI::App& serve, ServeOptions& options) {
  CLI::Option* paths = serve.get_option("PATH");
  serve
      .add_flag("--downloads", options.downloads,
                "Serve the game's downloads folder, found as the viewer finds it; where the game "
                "is not installed, the folder chosen the first time (asked for on the console "
                "and remembered)")
      ->excludes(paths);
  serve
      .add_flag("--choose-downloads", options.choose_downloads,
                "As --downloads, asking for the folder again (and remembering the new one)")
      ->excludes(paths);
}

}  // namespace vellmora::cli
