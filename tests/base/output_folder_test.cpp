// The folder a command writes its outputs into: subfolders and files made
// through the folder's handle, never through a path that a link swapped in
// meanwhile could redirect; each file replaced only once wholly written, and
// nothing left behind by a write that failed.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "base/output_folder.hpp"
#include "tests/support/small_tmpfs.hpp"
#include "tests/support/system_reasons.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The separator the output folder puts between a folder and a name in it.
#ifdef _WIN32
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

OutputFolder OpenOrFail(const std::string& path) {
  OutputFolder folder = OutputFolder::Open(path);
  if (!folder.outcome().ok()) throw std::runtime_error(OutcomeText(folder.outcome()));
  return folder;
}

TEST(OutputFolder, SubfolderUsesAFolderAndReplacesALinkWithoutFollowingIt) {
  TempFolder root, elsewhere;
  const OutputFolder out = OpenOrFail(root.path());
  const OutputFolder made = out.Subfolder("made");
  ASSERT_TRUE(made.outcome().ok()) << OutcomeText(made.outcome());
  EXPECT_TRUE(fs::is_directory(root.path() + "/made"));
  const OutputFolder again = out.Subfolder("made");  // already there
  ASSERT_TRUE(again.outcome().ok()) << OutcomeText(again.outcome());

#ifndef _WIN32  // POSIX symbolic links; Wine cannot make them
  const std::string link = root.path() + "/link";
  fs::create_directory_symlink(elsewhere.path(), link);
  const OutputFolder replaced = out.Subfolder("link");
  ASSERT_TRUE(replaced.outcome().ok()) << OutcomeText(replaced.outcome());
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_directory(link));
  const OutcomeRecord written = replaced.WriteFile("a.png", fixture::Bytes{1});
  ASSERT_TRUE(written.ok()) << OutcomeText(written);
  EXPECT_TRUE(elsewhere.Names().empty());
#endif
}

// Each way an output folder fails, with the message the tool shows for it;
// a folder that failed fails every write into it the same way.
TEST(OutputFolder, EachFailureSaysWhatAndWhere) {
  TempFolder root;
  const OutputFolder out = OpenOrFail(root.path());
  const std::string file = root.Write("file", {1, 2, 3});
  const std::string missing = root.path() + "/missing";

  const OutputFolder taken = out.Subfolder("file");
  EXPECT_EQ(taken.outcome().outcome, Outcome::kNameTaken);
  EXPECT_EQ(OutcomeText(taken.outcome()),
            root.path() + kSeparator + "file exists and is not a folder");
  EXPECT_EQ(fs::file_size(file), 3u);
  EXPECT_EQ(taken.WriteFile("a.png", fixture::Bytes{1}).outcome, Outcome::kNameTaken);
  EXPECT_EQ(taken.Subfolder("inner").outcome().outcome, Outcome::kNameTaken);

  const OutputFolder gone = OutputFolder::Open(missing);
  EXPECT_EQ(gone.outcome().outcome, Outcome::kFolderNotOpened);
  EXPECT_EQ(OutcomeText(gone.outcome()),
            "cannot open the folder " + missing + ": " + testing::MissingFileReason());
  EXPECT_FALSE(fs::exists(missing));

  const OutputFolder not_folder = OutputFolder::Open(file);
#ifdef _WIN32
  EXPECT_EQ(OutcomeText(not_folder.outcome()), file + " is not a folder");
#else
  EXPECT_EQ(OutcomeText(not_folder.outcome()),
            "cannot open the folder " + file + ": " + std::generic_category().message(ENOTDIR));
#endif
}

TEST(OutputFolder, WriteFileReplacesWhatIsThereAndLeavesNoTemporaryFile) {
  TempFolder root;
  const OutputFolder out = OpenOrFail(root.path());
  ASSERT_TRUE(out.WriteFile("out", fixture::Bytes{1, 2, 3}).ok());
  ASSERT_TRUE(out.WriteFile("out", fixture::Bytes{9}).ok());
  EXPECT_EQ(testing::ReadAll(root.path() + "/out"), "\x09");

#ifndef _WIN32
  // A link at the name is replaced itself; its target, here dangling, is
  // never created.
  TempFolder elsewhere;
  fs::create_symlink(elsewhere.path() + "/target", root.path() + "/link");
  ASSERT_TRUE(out.WriteFile("link", fixture::Bytes{5}).ok());
  EXPECT_FALSE(fs::is_symlink(root.path() + "/link"));
  EXPECT_TRUE(elsewhere.Names().empty());
#endif

  // A folder at the name is no file to replace: the write fails, the folder
  // stays, and what the write made is gone.
  fs::create_directory(root.path() + "/folder");
  const OutcomeRecord refused = out.WriteFile("folder", fixture::Bytes{5});
  EXPECT_EQ(refused.outcome, Outcome::kCannotWrite);
  EXPECT_EQ(refused.path, root.path() + kSeparator + "folder");
  EXPECT_FALSE(refused.reason.empty());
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
    const OutputFolder folder = out.Subfolder("stem");
    if (!folder.outcome().ok()) continue;  // swapped too often in a row: refused, never followed
    for (int k = 0; k < 5; ++k) {
      written += folder.WriteFile(std::to_string(k) + ".png", fixture::Bytes{1, 2}).ok();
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
    for (int i = 0; i < 500; ++i) {
      const OutputFolder folder = out.Subfolder("f" + std::to_string(i % 7));
      ASSERT_TRUE(folder.outcome().ok()) << OutcomeText(folder.outcome());
      ASSERT_TRUE(folder.WriteFile("p.png", fixture::Bytes{1}).ok());
    }
    EXPECT_FALSE(out.WriteFile("f0", fixture::Bytes{1}).ok());  // the failing path too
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
  ASSERT_TRUE(out.WriteFile("page.html", fixture::TextBytes("good page")).ok());
  const fixture::Bytes big(256 * 1024, 'x');
  const OutcomeRecord full = out.WriteFile("page.html", big);
  EXPECT_EQ(OutcomeText(full),
            "cannot write " + disk.path() + "/page.html: No space left on device");
  EXPECT_EQ(testing::ReadAll(disk.path() + "/page.html"), "good page");
  EXPECT_EQ(fs::directory_iterator(disk.path())->path().filename(), "page.html");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vellmora
