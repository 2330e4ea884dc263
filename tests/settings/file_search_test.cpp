// The file search behind RootKeyFromName: our own on platforms without one,
// and on Windows builds the platform's, held to the same table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/file_search.hpp"
#include "settings/read_value.hpp"
#include "settings/provider.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

struct SearchCase {
  const char* name;
  std::string pattern;  // below the test's folder
  std::string found;
};

// Names the case in a failure message instead of showing its raw bytes.
std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  return out << c.name;
}

class FileSearch : public ::testing::TestWithParam<SearchCase> {
 protected:
  // The tests only read the folder, so it is made once for the whole table. folder.ini is a folder
  // whose name fits *.ini, and .hidden.cfg fits *.cfg, so both patterns meet an entry that they
  // have to pass over.
  static void SetUpTestSuite() {
    folder_ = new vellmora::testing::TempFolder;
    folder_->Write("Settings.INI", {'x'});
    folder_->Write("notes.txt", {'x'});
    folder_->Write(".hidden.cfg", {'x'});
    std::filesystem::create_directory(folder_->path() + "/folder.ini");
    std::filesystem::create_directory(folder_->path() + "/sub");
    folder_->Write("sub/inner.dat", {'x'});
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  std::string Pattern() const { return folder_->path() + "/" + GetParam().pattern; }

  static vellmora::testing::TempFolder* folder_;
};

vellmora::testing::TempFolder* FileSearch::folder_ = nullptr;

TEST_P(FileSearch, OurSearch) {
  EXPECT_EQ(FindMatchingFile(Pattern()), GetParam().found);
}

TEST_P(FileSearch, PlatformSearch) {
  EXPECT_EQ(PlatformProvider().FindFile(Pattern()), GetParam().found);
}

TEST_P(FileSearch, DecidesWhetherARootIsAProfileFile) {
  // 1 stands for a root that is a profile file, 0 for one not recognised; the pattern's path is no
  // registry root name, so the file search alone decides.
  EXPECT_EQ(RootKeyFromName(Pattern()), GetParam().found.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSearch,
    ::testing::Values(SearchCase{"ExactName", "Settings.INI", "Settings.INI"},
                      SearchCase{"NameWithoutRegardToCase", "settings.ini", "Settings.INI"},
                      SearchCase{"Star", "*.ini", "Settings.INI"},
                      SearchCase{"QuestionMark", "S?ttings.in?", "Settings.INI"},
                      SearchCase{"StarInTheMiddle", "n*s.txt", "notes.txt"},
                      SearchCase{"NoMatch", "*.cfg", ""},
                      SearchCase{"MissingFile", "missing.ini", ""},
                      SearchCase{"FolderIsNoFile", "folder.ini", ""},
                      SearchCase{"HiddenFileIsSkipped", ".hidden.cfg", ""},
                      SearchCase{"FileInASubFolder", "sub/inner.dat", "inner.dat"},
                      SearchCase{"WildcardInTheFolderPart", "s*/inner.dat", ""},
                      SearchCase{"MissingFolder", "nowhere/inner.dat", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::settings
