// Opening the files of a walk after the tree changed under it: a folder or a
// file swapped for a link after the walk listed it is not followed out of
// the PATHs, while the links the walk itself took (a PATH that is a link, a
// link to a file met in a folder) still open as before.
#include "walk/file_opener.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/file_reader.hpp"
#include "tests/support/temp_folder.hpp"
#include "walk/folder_walk.hpp"

namespace vellmora::walk {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The text of the walked file that ends in `name` as `opener` opens it; the
// outcome's reason when it does not open.
std::string OpenAndRead(FileOpener& opener, const FolderWalk& walk, const std::string& name) {
  for (size_t i = 0; i < walk.files.size(); ++i) {
    const std::string path = walk.files[i];
    if (path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name)) {
      continue;
    }
    FileReader reader;
    const OutcomeRecord opened = opener.Open(walk.files, i, reader);
    if (!opened.ok()) return "cannot open: " + opened.reason;
    EXPECT_EQ(opened.path, path);
    const std::vector<uint8_t> bytes = reader.Bytes(0, reader.Size());
    return std::string(bytes.begin(), bytes.end());
  }
  return "not walked: " + name;
}

FolderWalk Walk(const std::string& path) {
  return WalkPaths({path}, ".iff", [](const std::string&, const std::string&) {});
}

// A tree `tree` with tree/a/b/deep.iff, tree/a/mid.iff, tree/top.iff and a
// link tree/other.iff to outside/target.iff, beside a folder `outside` that
// holds files of the same names (every outside file reads "outside").
struct Tree {
  testing::TempFolder folder;
  std::string tree = folder.path() + "/tree";
  std::string outside = folder.path() + "/outside";

  Tree() {
    fs::create_directories(tree + "/a/b");
    fs::create_directories(outside + "/b");
    WriteText(tree + "/a/b/deep.iff", "deep");
    WriteText(tree + "/a/mid.iff", "mid");
    WriteText(tree + "/top.iff", "top");
    for (const char* name : {"/b/deep.iff", "/mid.iff", "/deep.iff", "/target.iff", "/top.iff"}) {
      WriteText(outside + name, "outside");
    }
    fs::create_symlink(outside + "/target.iff", tree + "/other.iff");
  }
  // Puts a link to `to` where `at` is, the old entry moved aside.
  void SwapForLink(const std::string& at, const std::string& to) const {
    fs::rename(at, at + ".kept");
    fs::create_symlink(to, at);
  }
};

TEST(FileOpenerTest, ALinkPutInPlaceAfterTheWalkIsNotFollowed) {
  struct Case {
    const char* what;
    std::function<void(const Tree&)> change;  // after the walk, before the open
    const char* file;
    std::string read;  // the text read, or the start of "cannot open: ..."
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](const Tree&) {}, "/a/b/deep.iff", "deep"},
      {"the file's folder swapped",
       [](const Tree& t) { t.SwapForLink(t.tree + "/a/b", t.outside); }, "/a/b/deep.iff",
       "cannot open"},
      {"a folder higher up swapped", [](const Tree& t) { t.SwapForLink(t.tree + "/a", t.outside); },
       "/a/b/deep.iff", "cannot open"},
      {"a folder swapped above a file in it",
       [](const Tree& t) { t.SwapForLink(t.tree + "/a", t.outside); }, "/a/mid.iff", "cannot open"},
      {"the file swapped",
       [](const Tree& t) { t.SwapForLink(t.tree + "/top.iff", t.outside + "/top.iff"); },
       "/top.iff", "cannot open"},
      {"a link to a file the walk took", [](const Tree&) {}, "/other.iff", "outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Tree t;
    const FolderWalk walk = Walk(t.tree);
    c.change(t);
    FileOpener opener;
    const std::string read = OpenAndRead(opener, walk, c.file);
    EXPECT_EQ(read.substr(0, c.read.size()), c.read) << read;
  }
}

TEST(FileOpenerTest, APathThatIsALinkIsOpenedAsNamed) {
  const Tree t;
  const std::string named_folder = t.folder.path() + "/named", named_file = named_folder + ".iff";
  fs::create_symlink(t.tree, named_folder);
  fs::create_symlink(t.tree + "/top.iff", named_file);
  FileOpener opener;
  EXPECT_EQ(OpenAndRead(opener, Walk(named_folder), "/a/b/deep.iff"), "deep");
  EXPECT_EQ(OpenAndRead(opener, Walk(named_file), "named.iff"), "top");
}

TEST(FileOpenerTest, AFolderSwappedWhileItsFilesAreReadReadsOnFromTheFolderWalked) {
  const Tree t;
  WriteText(t.tree + "/a/b/more.iff", "more");
  WriteText(t.outside + "/b/more.iff", "outside");
  const FolderWalk walk = Walk(t.tree);
  FileOpener opener;
  ASSERT_EQ(OpenAndRead(opener, walk, "/a/b/deep.iff"), "deep");
  t.SwapForLink(t.tree + "/a", t.outside);
  // The folder kept open is the one moved aside, not the link's.
  EXPECT_EQ(OpenAndRead(opener, walk, "/a/b/more.iff"), "more");
  // A folder opened afresh goes down from the PATH, and meets the link.
  EXPECT_EQ(OpenAndRead(opener, walk, "/a/mid.iff").substr(0, 11), "cannot open");
  EXPECT_EQ(OpenAndRead(opener, walk, "/top.iff"), "top");
}

}  // namespace
}  // namespace vellmora::walk
