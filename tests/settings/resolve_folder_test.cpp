// Windows folder texts resolved inside a Wine prefix through its dosdevices
// drive links, each component matched without regard to case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "settings/wine_prefix.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

namespace fs = std::filesystem;

struct ResolveCase {
  const char* name;
  std::string windows_path;
  // An empty string is a success too: it stands for the drive's root folder itself.
  std::optional<std::string> below_drive_c;  // nullopt: does not resolve
};

std::ostream& operator<<(std::ostream& out, const ResolveCase& c) {
  return out << c.name;
}

// GoogleTest builds a new fixture for each row, so no row sees a folder tree that another one
// used.
class ResolveInWinePrefix : public ::testing::TestWithParam<ResolveCase> {
 protected:
  void SetUp() override {
    const fs::path root = prefix_.path();
    // Spelled with a capital D while the rows ask for "downloads", so an exact comparison of names
    // would fail them.
    fs::create_directories(root / "drive_c/Games/The Sims/Downloads");
    fs::create_directories(root / "drive_c/Games/Caf\xC3\xA9");
    // This pair differs only in case, which needs a file system that tells case apart. Asked for
    // "data", neither matches exactly and DATA wins, since 'A' (0x41) sorts before 'a' (0x61).
    fs::create_directories(root / "drive_c/Twice/Data");
    fs::create_directories(root / "drive_c/Twice/DATA");
    // A regular file, for the row showing that an existing name which is no folder does not
    // resolve.
    std::ofstream(root / "drive_c/Games/readme.txt") << "x";
    fs::create_directories(root / "dosdevices");
    // The target is relative to the dosdevices folder holding the link, not to the working
    // directory. No link is made for d:, which is what the DriveWithoutALink row relies on.
    fs::create_directory_symlink("../drive_c", root / "dosdevices/c:");
  }

  vellmora::testing::TempFolder prefix_;
};

TEST_P(ResolveInWinePrefix, FindsTheFolder) {
  const ResolveCase& c = GetParam();
  const std::optional<std::string> resolved = ResolveInPrefix(prefix_.path(), c.windows_path);
  if (!c.below_drive_c) {
    EXPECT_EQ(resolved, std::nullopt);
    return;
  }
  // The result is expected with links followed, so the path leads through drive_c and not
  // dosdevices/c:. Canonicalising also covers a temporary folder that itself lies behind a link.
  fs::path expected = fs::canonical(fs::path(prefix_.path()) / "drive_c");
  // Appending an empty path would add a trailing slash and break the comparison for the drive
  // root.
  if (!c.below_drive_c->empty()) expected /= *c.below_drive_c;
  EXPECT_EQ(resolved, expected.string());
}

// Dots are settled within the drive: in "C:\Games\.\..\Games\The Sims" the single dot is dropped,
// the double one takes back Games, and the rest is walked afresh. Surplus double dots stay at the
// drive's root. Case folding goes beyond ASCII, so C3 89 finds C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveInWinePrefix,
    ::testing::Values(ResolveCase{"ComponentsWithoutRegardToCase", "C:\\Games\\The Sims\\downloads",
                                  "Games/The Sims/Downloads"},
                      ResolveCase{"DriveLetterInLowerCase", "c:\\GAMES\\the sims\\DOWNLOADS",
                                  "Games/The Sims/Downloads"},
                      ResolveCase{"DoubledBackslashFromATrailingOne",
                                  "C:\\Games\\The Sims\\\\downloads", "Games/The Sims/Downloads"},
                      ResolveCase{"ForwardSlashes", "C:/Games/The Sims/downloads",
                                  "Games/The Sims/Downloads"},
                      ResolveCase{"TrailingBackslash", "C:\\Games\\The Sims\\", "Games/The Sims"},
                      ResolveCase{"DotsAreTakenAsWindowsTakesThem",
                                  "C:\\Games\\.\\..\\Games\\The Sims", "Games/The Sims"},
                      ResolveCase{"DotDotStopsAtTheDrive", "C:\\..\\..\\Games", "Games"},
                      ResolveCase{"DriveRoot", "C:\\", ""},
                      ResolveCase{"AccentedLettersWithoutRegardToCase", "C:\\GAMES\\CAF\xC3\x89",
                                  "Games/Caf\xC3\xA9"},
                      ResolveCase{"ExactNameFirst", "C:\\Twice\\DATA", "Twice/DATA"},
                      ResolveCase{"OtherCaseTakesTheFirstInOrder", "C:\\Twice\\data", "Twice/DATA"},
                      ResolveCase{"NoNameIsNoPath", "No Name\\downloads", std::nullopt},
                      ResolveCase{"DriveWithoutALink", "D:\\Games", std::nullopt},
                      ResolveCase{"MissingFolder", "C:\\Games\\Other\\downloads", std::nullopt},
                      ResolveCase{"FileIsNoFolder", "C:\\Games\\readme.txt", std::nullopt},
                      ResolveCase{"RelativeToADrive", "C:Games", std::nullopt},
                      ResolveCase{"NetworkPath", "\\\\server\\share\\Games", std::nullopt},
                      ResolveCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ways to have no drives: an empty prefix text, and an existing folder that has no dosdevices
// in it.
TEST(ResolveInWinePrefix, NoPrefixResolvesNothing) {
  EXPECT_EQ(ResolveInPrefix("", "C:\\Games"), std::nullopt);
  vellmora::testing::TempFolder empty;
  EXPECT_EQ(ResolveInPrefix(empty.path(), "C:\\"), std::nullopt);
}

}  // namespace
}  // namespace vellmora::settings
