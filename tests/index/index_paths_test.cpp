// The paths the index keeps, in each system's form: a root as kept, the
// range of the paths under it, the URI by which SQLite reads an index that
// cannot be written; a run over a root named in another spelling takes out
// the gone files under it and only those; the index's own files and folders
// are made for their owner alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which these need.
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#endif

#include "base/path_text.hpp"
#include "index/index_database.hpp"
#include "index/index_files.hpp"
#include "index/index_paths.hpp"
#include "index/sqlite.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

struct TextCase {
  const char* given;
  const char* expected;
};

TEST(IndexPaths, ARootIsKeptAbsoluteNormalAndWithoutItsLastSeparator) {
  const std::string here = TextOfPath(fs::current_path());
#ifdef _WIN32
  const TextCase cases[] = {
      {"C:\\games\\downloads", "C:\\games\\downloads"},
      {"C:\\games\\downloads\\\\", "C:\\games\\downloads"},
      {"c:\\games\\downloads", "C:\\games\\downloads"},
      {"C:/games/downloads/", "C:\\games\\downloads"},
      {"C:\\games\\.\\old\\..\\downloads", "C:\\games\\downloads"},
      {"C:\\", "C:\\"},
      {"c:/", "C:\\"},
      {"\\\\server\\share\\downloads\\", "\\\\server\\share\\downloads"},
      {"Z:\\\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xAC\\\xE5\xAE\xB6\xE5\x85\xB7\\",
       "Z:\\\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xAC\\\xE5\xAE\xB6\xE5\x85\xB7"},
  };
  const std::string relative = here + "\\sub\\a.iff";
#else
  const TextCase cases[] = {
      {"/games/downloads", "/games/downloads"},
      {"/games/downloads//", "/games/downloads"},
      {"/games/./old/../downloads", "/games/downloads"},
      {"/", "/"},
      {"/\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xAC/\xE5\xAE\xB6\xE5\x85\xB7/",
       "/\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xAC/\xE5\xAE\xB6\xE5\x85\xB7"},
  };
  const std::string relative = here + "/sub/a.iff";
#endif
  for (const TextCase& c : cases) {
    EXPECT_EQ(index::RootPath(c.given), c.expected) << c.given;
  }
  EXPECT_EQ(index::RootPath("sub/./a.iff"), relative);
}

TEST(IndexPaths, ThePathsUnderARootAreOneByteRange) {
  struct RangeCase {
    const char* root;
    const char* first;
    const char* past;
  };
#ifdef _WIN32
  const RangeCase cases[] = {
      {"C:\\games", "C:\\games\\", "C:\\games]"},
      {"C:\\", "C:\\", "C:]"},
      {"\\\\server\\share", "\\\\server\\share\\", "\\\\server\\share]"},
  };
#else
  const RangeCase cases[] = {{"/games", "/games/", "/games0"}, {"/", "/", "0"}};
#endif
  for (const RangeCase& c : cases) {
    const index::PathsUnder under = index::PathsUnderRoot(c.root);
    EXPECT_EQ(under.root, c.root);
    EXPECT_EQ(under.first, c.first) << c.root;
    EXPECT_EQ(under.past, c.past) << c.root;
  }
}

TEST(IndexPaths, AFileUriEncodesWhatAUriGivesMeaningTo) {
#ifdef _WIN32
  const TextCase cases[] = {
      {"C:\\My Index\\#1 %.sqlite", "file:///C:/My%20Index/%231%20%25.sqlite"},
      {"c:\\x?.sqlite", "file:///c:/x%3F.sqlite"},
      {"\\\\server\\share\\index.sqlite", "file:////server/share/index.sqlite"},
      {"cache\\index.sqlite", "file:cache/index.sqlite"},
      {"C:\\\xCE\xBA.sqlite", "file:///C:/%CE%BA.sqlite"},
  };
#else
  const TextCase cases[] = {
      {"/my index/#1?%.sqlite", "file:///my%20index/%231%3F%25.sqlite"},
      {"cache/index.sqlite", "file:cache/index.sqlite"},
      {"/a:b/\xCE\xBA.sqlite", "file:///a%3Ab/%CE%BA.sqlite"},
  };
#endif
  for (const TextCase& c : cases) {
    EXPECT_EQ(index::FileUri(c.given), c.expected) << c.given;
  }
}

// SQLite itself reads an index by its URI, with a name in Greek and the
// characters a URI gives meaning to.
TEST_F(IndexedTree, SqliteReadsAnIndexByItsFileUri) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  const std::string db = AsIndexed(folder_.path() + "/\xCE\xBA\xCE\xB1\xCE\xBB #1 %.sqlite");
  ASSERT_TRUE(Update({Tree()}, db).ok());
  index::Database read(index::FileUri(db) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  EXPECT_EQ(read.QueryInt("SELECT count(*) FROM files"), 1);
}

// A run over a root in another spelling (a separator at its end, on Windows
// slashes and a small drive letter) takes out the gone files under it, and
// none of the folders whose names begin like it or sort right after it.
TEST_F(IndexedTree, ARootInAnotherSpellingTakesOutOnlyTheGoneFilesUnderIt) {
  Put("one/a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  Put("one/b.iff", FurnitureFile({{"Pine Table", 2, 1, 1, 2}}));
  Put("one-more/c.iff", FurnitureFile({{"Brass Lamp", 3, 1, 1, 3}}));
  const std::string after = std::string("one") + static_cast<char>(index::kPathSeparator + 1);
  Put(after + "/d.iff", FurnitureFile({{"Elm Bed", 4, 1, 1, 4}}));
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{4, 0, 0, 0, 0}));
  std::string spelled = Tree() + "/one/";
#ifdef _WIN32
  std::replace(spelled.begin(), spelled.end(), '\\', '/');
  if (spelled.size() > 1 && spelled[1] == ':') spelled[0] = static_cast<char>(spelled[0] | 0x20);
#endif
  fs::remove(Tree() + "/one/a.iff");
  EXPECT_EQ(CountsOf(Update({spelled}, Db())), (index::UpdateCounts{0, 0, 1, 1, 0}));
  const std::string all = Found(Db(), {});
  EXPECT_EQ(all.find("Oak Chair"), std::string::npos) << "the gone file stays";
  for (const std::string& kept :
       {std::string("one/b.iff"), std::string("one-more/c.iff"), after + "/d.iff"}) {
    EXPECT_NE(all.find(AsIndexed(Tree() + "/" + kept) + " #"), std::string::npos) << kept;
  }
  // The roots kept are one each: the run with no PATH walks the tree once.
  EXPECT_EQ(CountsOf(Update({}, Db())), (index::UpdateCounts{0, 0, 0, 3, 0}));
}

// An empty PATH has no full path: it is a PATH that does not exist, and
// nothing is done.
TEST_F(IndexedTree, AnEmptyPathIsMissing) {
  const auto run = Update({""}, Db());
  ASSERT_TRUE(run.ok()) << run.failure().message;
  EXPECT_EQ(run.value().missing, std::vector<std::string>{""});
  EXPECT_FALSE(fs::exists(Db()));
}

#ifdef _WIN32
// Who may do what at `path`: "owner alone" when its list of access is
// protected from inheritance and grants only the running user, all access;
// else what it is.
std::string AccessOf(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = PathFromText(path).native();
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return "unreadable";
  }
  std::string access;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  if (!(control & SE_DACL_PROTECTED)) access += "inherits ";
  if (dacl == nullptr) {
    access += "no list";
  } else {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    char user[256];
    DWORD size = sizeof user;
    GetTokenInformation(token, TokenUser, user, size, &size);
    CloseHandle(token);
    const PSID self = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
      const bool owner = ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                         EqualSid(reinterpret_cast<PSID>(&ace->SidStart), self) &&
                         (ace->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
      access += owner ? "owner " : "other ";
    }
  }
  LocalFree(descriptor);
  return access == "owner " ? "owner alone" : access;
}
const char* const kFolderAlone = "owner alone";
const char* const kFileAlone = "owner alone";

// Wine keeps no list of access with a file: it turns the list a file is made
// with into the file's Unix mode, and makes a list from the mode when asked
// (scripts/test-tool-index-windows checks those modes).
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
bool UnderWine() {
  return false;
}

std::string AccessOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "unreadable";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return mode;
}
const char* const kFolderAlone = "0700";
const char* const kFileAlone = "0600";
#endif

// The folders made for an index, the index and its run's lock file are for
// their owner alone, as the default index's folder is.
TEST_F(IndexedTree, TheIndexsFoldersAndFilesAreMadeForTheirOwnerAlone) {
  if (UnderWine()) GTEST_SKIP() << "Wine keeps no lists of access";
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  const std::string made = AsIndexed(folder_.path() + "/cache/\xE5\xAE\xB6");
  const std::string db = made + index::kPathSeparator + "index.sqlite";
  ASSERT_TRUE(Update({Tree()}, db).ok());
  struct AccessCase {
    std::string path;
    const char* expected;
  };
  const AccessCase cases[] = {
      {AsIndexed(folder_.path() + "/cache"), kFolderAlone},
      {made, kFolderAlone},
      {db, kFileAlone},
      {db + "-lock", kFileAlone},
  };
  for (const AccessCase& c : cases) EXPECT_EQ(AccessOf(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace vellmora::testing
