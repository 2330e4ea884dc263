// The start-up settings lookup as the main window makes it: the game's
// installation folder from the registry of a Wine prefix that the test
// builds, and the folder the open-file dialog starts in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <optional>

#include "settings/read_value.hpp"
#include "tests/ui/viewer_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

struct StartCase {
  const char* name;
  std::optional<std::string> install_path;  // the registry value; none: no value
  std::string sims_path;
  std::optional<std::string> folder;  // where the dialog starts, below drive C:
  friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

// A registry text as Wine writes it in its files: backslashes doubled.
std::string WineText(std::string text) {
  for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\\');
  }
  return text;
}

class StartupFolderTest : public ViewerTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  void BeforeWindow() override {
    const fs::path root = prefix_.path();
    fs::create_directories(root / "drive_c/Games/The Sims/Downloads");
    fs::create_directories(root / "drive_c/Games/Other");
    fs::create_directories(root / "dosdevices");
    fs::create_directory_symlink("../drive_c", root / "dosdevices/c:");
    std::ofstream registry(root / "system.reg");
    registry << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    if (GetParam().install_path) {
      registry << "[Software\\\\Maxis\\\\The Sims] 1700000000\n"
               << "\"InstallPath\"=\"" << WineText(*GetParam().install_path) << "\"\n";
    }
    registry.close();
    saved_prefix_ = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_.path()));
  }
  void TearDown() override {
    ViewerTest::TearDown();
    qputenv("WINEPREFIX", saved_prefix_);
  }

  std::optional<std::string> Expected() const {
    if (!GetParam().folder) return std::nullopt;
    return fs::canonical(fs::path(prefix_.path()) / "drive_c" / *GetParam().folder).string();
  }

  TempFolder prefix_;
  QByteArray saved_prefix_;
};

TEST_P(StartupFolderTest, TheDialogStartsInTheGamesDownloadsFolder) {
  EXPECT_EQ(settings::SimsPath, GetParam().sims_path);
  EXPECT_EQ(window_->initial_folder(), Expected());

  OpenThroughDialog(QString());
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].initial_folder, Expected());
  QFileDialog dialog;
  ConfigureOpenDialog(dialog, dialogs_.requests[0]);
  const QString where = QString::fromStdString(Expected().value_or(QDir::homePath().toStdString()));
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(where).canonicalPath());
}

INSTANTIATE_TEST_SUITE_P(
    Registry, StartupFolderTest,
    ::testing::Values(StartCase{"InstallPath", "C:\\Games\\The Sims", "C:\\Games\\The Sims",
                                "Games/The Sims/Downloads"},
                      // A trailing backslash is kept, giving two before "downloads".
                      StartCase{"InstallPathWithTrailingBackslash", "C:\\Games\\The Sims\\",
                                "C:\\Games\\The Sims\\", "Games/The Sims/Downloads"},
                      StartCase{"NoDownloadsFolder", "C:\\Games\\Other", "C:\\Games\\Other",
                                std::nullopt},
                      StartCase{"NoValue", std::nullopt, "No Name", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
