// The walk of the PATHs against a tree that changes under it: a folder
// swapped for a link to a folder outside the PATHs, back and forth while
// walks run, never gives a walk a file from outside.
#include "walk/folder_walk.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/support/temp_folder.hpp"

namespace vellmora::walk {
namespace {

namespace fs = std::filesystem;

TEST(FolderWalkTest, AFolderSwappedForALinkWhileTheWalkRunsListsNothingOutside) {
  testing::TempFolder folder;
  const std::string tree = folder.path() + "/tree", sub = tree + "/sub";
  const std::string kept = folder.path() + "/kept", outside = folder.path() + "/outside";
  fs::create_directories(sub);
  fs::create_directories(outside);
  for (const std::string& file : {tree + "/a.iff", sub + "/inside.iff", outside + "/secret.iff"}) {
    std::fclose(std::fopen(file.c_str(), "w"));
  }

  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done.load()) {
      if (::rename(sub.c_str(), kept.c_str()) != 0) break;
      if (::symlink(outside.c_str(), sub.c_str()) != 0) break;
      ::unlink(sub.c_str());
      ::rename(kept.c_str(), sub.c_str());
    }
  });
  int outside_found = 0, inside_found = 0;
  for (int walk = 0; walk < 5000; ++walk) {
    const FolderWalk found =
        WalkPaths({tree}, ".iff", [](const std::string&, const std::string&) {});
    for (size_t i = 0; i < found.files.size(); ++i) {
      outside_found += found.files[i] == sub + "/secret.iff";
      inside_found += found.files[i] == sub + "/inside.iff";
    }
  }
  done = true;
  swapper.join();
  EXPECT_EQ(outside_found, 0);
  EXPECT_GT(inside_found, 0) << "no walk met the folder in place";
}

}  // namespace
}  // namespace vellmora::walk
