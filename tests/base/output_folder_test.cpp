// The folder a command writes its outputs into: subfolders and files made
// through the folder's handle, never through a path that a link swapped in
// meanwhile could redirect; each file replaced only once wholly written, and
// nothing left behind by a write that failed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/output_folder.hpp"
#include "tests/support/small_tmpfs.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

OutputFolder OpenOrFail(const std::string& path) {
  std::string error;
  std::optional<OutputFolder> folder = OutputFolder::Open(path, error);
  if (!folder) throw std::runtime_error(error);
  return std::move(*folder);
}

TEST(OutputFolder, SubfolderUsesAFolderAndReplacesALinkWithoutFollowingIt) {
  TempFolder root, elsewhere;
  const OutputFolder out = OpenOrFail(root.path());
  std::string error;
  ASSERT_TRUE(out.Subfolder("made", error)) << error;
  EXPECT_TRUE(fs::is_directory(root.path() + "/made"));
  ASSERT_TRUE(out.Subfolder("made", error)) << error;  // already there

#ifndef _WIN32  // POSIX symbolic links; Wine cannot make them
  const std::string link = root.path() + "/link";
  fs::create_directory_symlink(elsewhere.path(), link);
  std::optional<OutputFolder> replaced = out.Subfolder("link", error);
  ASSERT_TRUE(replaced) << error;
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_directory(link));
  ASSERT_TRUE(replaced->WriteFile("a.png", fixture::Bytes{1}, error)) << error;
  EXPECT_TRUE(elsewhere.Names().empty());
#endif

  const std::string file = root.Write("file", {1, 2, 3});
  EXPECT_FALSE(out.Subfolder("file", error));
  EXPECT_EQ(fs::file_size(file), 3u);
  EXPECT_FALSE(OutputFolder::Open(file, error));
  EXPECT_FALSE(OutputFolder::Open(root.path() + "/missing", error));
}

TEST(OutputFolder, WriteFileReplacesWhatIsThereAndLeavesNoTemporaryFile) {
  TempFolder root;
  const OutputFolder out = OpenOrFail(root.path());
  std::string error;
  ASSERT_TRUE(out.WriteFile("out", fixture::Bytes{1, 2, 3}, error)) << error;
  ASSERT_TRUE(out.WriteFile("out", fixture::Bytes{9}, error)) << error;
  EXPECT_EQ(testing::ReadAll(root.path() + "/out"), "\x09");

#ifndef _WIN32
  // A link at the name is replaced itself; its target, here dangling, is
  // never created.
  TempFolder elsewhere;
  fs::create_symlink(elsewhere.path() + "/target", root.path() + "/link");
  ASSERT_TRUE(out.WriteFile("link", fixture::Bytes{5}, error)) << error;
  EXPECT_FALSE(fs::is_symlink(root.path() + "/link"));
  EXPECT_TRUE(elsewhere.Names().empty());
#endif

  // A folder at the name is no file to replace: the write fails, the folder
  // stays, and what the write made is gone.
  fs::create_directory(root.path() + "/folder");
  EXPECT_FALSE(out.WriteFile("folder", fixture::Bytes{5}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(root.path() + "/folder"));
#ifdef _WIN32
  EXPECT_EQ(root.Names(), (std::vector<std::string>{"folder", "out"}));
#else
  EXPECT_EQ(root.Names(), (std::vector<std::string>{"folder", "link", "out"}));
#endif
}

#ifndef _WIN32
// Another process that can write in the output folder keeps swapping a
// subfolder for a link to a folder of its own, and back. Outputs go where
// the handle points, never through the link.
TEST(OutputFolder, AFolderSwappedForALinkInALoopGetsNothingWrittenThroughTheLink) {
  TempFolder root, elsewhere;
  const OutputFolder out = OpenOrFail(root.path());
  const std::string name = root.path() + "/stem";
  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    for (int n = 0; !done; ++n) {
      std::error_code ec;
      fs::rename(name, root.path() + "/moved-" + std::to_string(n), ec);
      fs::create_directory_symlink(elsewhere.path(), name, ec);
      if (!ec) ++swaps;
      std::this_thread::yield();
    }
  });
  int written = 0;
  for (int round = 0; round < 300; ++round) {
    std::string error;
    const std::optional<OutputFolder> folder = out.Subfolder("stem", error);
    if (!folder) continue;  // swapped too often in a row: refused, never followed
    for (int k = 0; k < 5; ++k) {
      written += folder->WriteFile(std::to_string(k) + ".png", fixture::Bytes{1, 2}, error);
    }
  }
  done = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  EXPECT_GT(written, 0);
  EXPECT_TRUE(elsewhere.Names().empty()) << elsewhere.Names().size() << " files written there";
}
#endif

#ifdef __linux__
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A descriptor left open per output would make a pass over a thousand files
// fail part-way.
TEST(OutputFolder, LeavesNoDescriptorOpen) {
  TempFolder root;
  const size_t before = OpenDescriptors();
  {
    const OutputFolder out = OpenOrFail(root.path());
    std::string error;
    for (int i = 0; i < 500; ++i) {
      const std::optional<OutputFolder> folder = out.Subfolder("f" + std::to_string(i % 7), error);
      ASSERT_TRUE(folder) << error;
      ASSERT_TRUE(folder->WriteFile("p.png", fixture::Bytes{1}, error)) << error;
    }
    EXPECT_FALSE(out.WriteFile("f0", fixture::Bytes{1}, error));  // the failing path too
  }
  EXPECT_EQ(OpenDescriptors(), before);
}
#endif

// A full disk: the write fails, the file there before keeps its bytes, and
// nothing of the failed write is left.
TEST(OutputFolder, AFullDiskLeavesThePreviousFileAsItWas) {
  testing::SmallTmpfs disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const OutputFolder out = OpenOrFail(disk.path());
  std::string error;
  ASSERT_TRUE(out.WriteFile("page.html", fixture::TextBytes("good page"), error)) << error;
  const fixture::Bytes big(256 * 1024, 'x');
  EXPECT_FALSE(out.WriteFile("page.html", big, error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(testing::ReadAll(disk.path() + "/page.html"), "good page");
  EXPECT_EQ(fs::directory_iterator(disk.path())->path().filename(), "page.html");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vellmora
