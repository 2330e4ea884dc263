// Replays the inputs that fuzzing (or a hand-made hostile file) once broke the
// reading code with, through the same checks the fuzz targets apply: the open
// command with the real picture loader and every entry selected, and the
// settings reads. Each file under regressions/ is one test case: an object
// file (.iff) for the open command, a text (.txt) for the settings readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/open_sequence.hpp"
#include "fuzz/settings_sequence.hpp"
#include "pictures/platform_loader.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::hostile {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;

const std::string kRegressions = VELLMORA_HOSTILE_REGRESSIONS;

std::vector<std::string> Regressions(const std::string& extension) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(kRegressions, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// A kind of file may have no regressions yet; the folder itself must be found.
TEST(Regressions, FolderIsThere) {
  EXPECT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
}

class OpenSequenceRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(OpenSequenceRegression, KeepsEveryPromise) {
  testing::TempFolder program;
  EXPECT_EQ(CheckOpenSequence(GetParam(), program.path(), PlatformPictureLoader()),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, OpenSequenceRegression, ::testing::ValuesIn(Regressions(".iff")),
                         CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OpenSequenceRegression);

class SettingsRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingsRegression, KeepsEveryPromise) {
  testing::TempFolder prefix;
  EXPECT_EQ(CheckSettingsReads(ReadAll(GetParam()), prefix.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsRegression, ::testing::ValuesIn(Regressions(".txt")),
                         CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SettingsRegression);

}  // namespace
}  // namespace vellmora::hostile
