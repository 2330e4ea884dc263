#pragma once

// The folder that `vellmora serve --downloads` indexes and serves, for the
// "Vellmora Collection" entry of the Start menu and the desktop: the game's
// downloads folder where the game is installed (found as the viewer finds it
// at start-up), else the folder the user chose before, else one the user
// chooses now on the console, which is remembered for the next time.

#include <iosfwd>
#include <optional>
#include <string>

namespace vellmora::cli {

enum class DownloadsSource { kNone, kGame, kRemembered, kChosen };

struct DownloadsFolder {
  DownloadsSource source = DownloadsSource::kNone;
  std::string folder;  // empty with kNone
};

struct DownloadsLookup {
  // Where the game's downloads folder lies here, when the game is installed.
  std::optional<std::string> game;
  // The file that remembers the user's choice (RememberedDownloadsFile()).
  std::string remembered_file;
  // Ask even when the game's folder or a remembered one is known.
  bool choose_again = false;
};

// The file in the user's settings folder that remembers the chosen folder;
// empty when the user has no such folder.
std::string RememberedDownloadsFile();

// The folder to serve, by `lookup`; asks on `err` and reads the answer from
// `in` (a line: a folder, as typed or dropped on the console, quotes and all)
// until it names a folder or the input ends (kNone). A folder chosen now is
// remembered; a remembered one that is gone is asked for again.
DownloadsFolder FindDownloadsFolder(const DownloadsLookup& lookup, std::istream& in,
                                    std::ostream& err);

}  // namespace vellmora::cli
