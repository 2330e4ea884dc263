// The folder that `serve --downloads` serves: the game's, a remembered one,
// or one asked for on the console and remembered. In both builds (under Wine
// with Windows paths).
#include "cli/downloads_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "base/path_text.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using cli::DownloadsSource;

// A home with three folders: the game's downloads, one chosen before, one
// typed now; and the file that remembers a choice.
struct Home {
  testing::TempFolder root;
  std::string game = Made("game downloads");
  std::string earlier = Made("chosen before");
  std::string typed = Made("typed now");
  std::string gone = TextOfPath(PathFromText(root.path()) / "deleted since");
  std::string remembered_file = TextOfPath(PathFromText(root.path()) / "settings" / "chosen");

  // The folder's absolute form, as a chosen folder is kept.
  std::string Made(const std::string& name) {
    const fs::path path = (PathFromText(root.path()) / name).lexically_normal();
    fs::create_directories(path);
    return TextOfPath(path);
  }
  void RememberEarlier(const std::string& folder) {
    fs::create_directories(PathFromText(remembered_file).parent_path());
    root.Write("settings/chosen", fixture::Bytes(folder.begin(), folder.end()));
  }
};

enum class Game { kInstalled, kNotInstalled, kFolderGone };
enum class Earlier { kNone, kFolder, kGone };

struct Row {
  const char* name;
  Game game;
  Earlier earlier;
  bool choose_again;
  const char* typed;  // the console's input; %T stands for the typed folder
  DownloadsSource source;
  bool asked;
  bool remembers_typed;  // afterwards the file names the typed folder
};

std::string Expand(std::string text, const std::string& typed) {
  for (size_t at; (at = text.find("%T")) != std::string::npos;) text.replace(at, 2, typed);
  return text;
}

TEST(DownloadsFolder, TheGamesFolderElseTheOneChosenBeforeElseOneAskedForAndRemembered) {
  const Row rows[] = {
      {"the game's folder, nothing asked", Game::kInstalled, Earlier::kFolder, false, "",
       DownloadsSource::kGame, false, false},
      {"no game: the folder chosen before", Game::kNotInstalled, Earlier::kFolder, false, "",
       DownloadsSource::kRemembered, false, false},
      {"a game folder that is gone counts as none", Game::kFolderGone, Earlier::kFolder, false, "",
       DownloadsSource::kRemembered, false, false},
      {"no game, nothing chosen: asked, remembered", Game::kNotInstalled, Earlier::kNone, false,
       "%T\n", DownloadsSource::kChosen, true, true},
      {"a remembered folder that is gone: asked again", Game::kNotInstalled, Earlier::kGone, false,
       "%T\n", DownloadsSource::kChosen, true, true},
      {"choosing again asks though the game is there", Game::kInstalled, Earlier::kFolder, true,
       "%T\n", DownloadsSource::kChosen, true, true},
      {"a dropped folder's quotes and spaces", Game::kNotInstalled, Earlier::kNone, false,
       "  \"%T\"  \r\n", DownloadsSource::kChosen, true, true},
      {"empty lines and a name of no folder: asked again", Game::kNotInstalled, Earlier::kNone,
       false, "\n%T-not-there\n%T\n", DownloadsSource::kChosen, true, true},
      {"the input ends: none, nothing remembered", Game::kNotInstalled, Earlier::kNone, false,
       "no such folder", DownloadsSource::kNone, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Home home;
    cli::DownloadsLookup lookup;
    // As the start-up lookup gives it: the registry's folder, a separator
    // and "downloads", which may double the separator.
    if (row.game == Game::kInstalled) {
      const fs::path game = PathFromText(home.game);
#ifdef _WIN32
      const char* doubled = "\\\\";
#else
      const char* doubled = "//";
#endif
      lookup.game = TextOfPath(game.parent_path()) + doubled + TextOfPath(game.filename());
    }
    if (row.game == Game::kFolderGone) lookup.game = home.gone;
    if (row.earlier == Earlier::kFolder) home.RememberEarlier(home.earlier + "\n");
    if (row.earlier == Earlier::kGone) home.RememberEarlier(home.gone + "\n");
    lookup.remembered_file = home.remembered_file;
    lookup.choose_again = row.choose_again;

    std::istringstream in(Expand(row.typed, home.typed));
    std::ostringstream err;
    const cli::DownloadsFolder found = cli::FindDownloadsFolder(lookup, in, err);

    EXPECT_EQ(found.source, row.source);
    const std::string want = row.source == DownloadsSource::kGame         ? home.game
                             : row.source == DownloadsSource::kRemembered ? home.earlier
                             : row.source == DownloadsSource::kChosen     ? home.typed
                                                                          : "";
    EXPECT_EQ(found.folder, want);
    EXPECT_EQ(err.str().find("Type the folder") != std::string::npos, row.asked) << err.str();
    if (row.remembers_typed) {
      EXPECT_EQ(testing::ReadAll(home.remembered_file), home.typed + "\n");
      // The next time the choice is taken without asking.
      std::istringstream nothing;
      std::ostringstream quiet;
      lookup.choose_again = false;
      lookup.game.reset();
      EXPECT_EQ(cli::FindDownloadsFolder(lookup, nothing, quiet).folder, home.typed);
      EXPECT_EQ(quiet.str(), "");
    }
    if (row.source == DownloadsSource::kNone) {
      EXPECT_EQ(testing::ReadAll(home.remembered_file), "");
    }
  }
}

TEST(DownloadsFolder, AChoiceThatCannotBeRememberedIsServedAndSaidSo) {
  Home home;
  // The settings folder's place is taken by a file: nothing can be kept there.
  home.root.Write("settings", {'x'});
  cli::DownloadsLookup lookup;
  lookup.remembered_file = home.remembered_file;
  std::istringstream in(home.typed + "\n");
  std::ostringstream err;
  const cli::DownloadsFolder found = cli::FindDownloadsFolder(lookup, in, err);
  EXPECT_EQ(found.source, DownloadsSource::kChosen);
  EXPECT_EQ(found.folder, home.typed);
  EXPECT_NE(err.str().find("cannot remember the folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vellmora
