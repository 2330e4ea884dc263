// What the index calls files held twice. Users delete what `duplicates`
// calls copies, so a group holds only files with the same bytes that are
// really files of their own: never two names of one file (a hard link, a
// symbolic link), never two files that only have the same length, never
// two files that could not be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "index/duplicates.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

class DuplicatesTest : public IndexedTree {
 protected:
  index::Duplicates Found() {
    auto opened = index::OpenIndex(Db(), index::OpenMode::kRead);
    EXPECT_TRUE(opened.ok()) << opened.failure().message;
    if (!opened.ok()) return {};
    auto found = index::FindDuplicates(*opened.value());
    EXPECT_TRUE(found.ok()) << found.failure().message;
    return found.ok() ? found.value() : index::Duplicates{};
  }
};

TEST_F(DuplicatesTest, AGroupIsOfFilesOfTheirOwnWithTheSameBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX symbolic links";
#endif
  const fixture::Bytes chair = FurnitureFile({{"Oak Chair", 100, 1, 1, 0x101010}});
  const fixture::Bytes elm = FurnitureFile({{"Elm Chair", 100, 1, 1, 0x202020}});
  const fixture::Bytes set = FurnitureFile(
      {{"Oak Table", 300, 1, 2, 0x303030}, {"Oak Bench", 90, 1, 1, 0x404040, "Seats three."}});
  ASSERT_EQ(chair.size(), elm.size()) << "the fixture needs two files of one length";
  Put("chair.iff", chair);
  Put("chair-copy.iff", chair);
  Put("elm.iff", elm);  // the same length, other bytes
  Put("set.iff", set);
  Put("set-copy.iff", set);
  Put("set-copy-2.iff", set);
  fs::create_hard_link(Tree() + "/chair.iff", Tree() + "/chair-hard.iff");
  fs::create_symlink(Tree() + "/chair.iff", Tree() + "/chair-link.iff");
  fs::create_symlink("elm.iff", Tree() + "/elm-link.iff");  // names of one file only
  fs::create_hard_link(Tree() + "/elm.iff", Tree() + "/elm-hard.iff");
  fs::create_symlink("nowhere.iff", Tree() + "/broken.iff");  // two files not read
  fs::create_symlink("loop.iff", Tree() + "/loop.iff");
  ASSERT_TRUE(Update({Tree()}, Db()).ok());

  const index::Duplicates found = Found();
  const std::string t = Tree() + "/";
  ASSERT_EQ(found.files.size(), 2u) << "groups of names of one file, of files of one length, or "
                                       "of unreadable files were listed";
  // Most bytes freed first: two copies of the set, then one of the chair.
  const index::SameFiles& sets = found.files[0];
  EXPECT_EQ(sets.paths,
            (std::vector<std::string>{t + "set-copy-2.iff", t + "set-copy.iff", t + "set.iff"}));
  EXPECT_EQ(sets.BytesFreed(), 2 * static_cast<int64_t>(set.size()));
  const index::SameFiles& chairs = found.files[1];
  EXPECT_EQ(chairs.paths, (std::vector<std::string>{t + "chair-copy.iff", t + "chair-hard.iff"}));
  EXPECT_EQ(chairs.other_names,
            (std::vector<std::vector<std::string>>{{}, {t + "chair-link.iff", t + "chair.iff"}}));
  EXPECT_EQ(chairs.BytesFreed(), static_cast<int64_t>(chair.size()))
      << "deleting a link was counted as freeing the file's bytes";
}

// The index may be older than the disk: a copy deleted or changed since it
// was indexed is not listed, so that no one deletes the last of a file on
// the index's word.
TEST_F(DuplicatesTest, ANameGoneOrChangedSinceTheIndexReadItIsNotListed) {
  const fixture::Bytes chair = FurnitureFile({{"Oak Chair", 100, 1, 1, 0x101010}});
  const fixture::Bytes table = FurnitureFile({{"Oak Table", 300, 1, 2, 0x303030}});
  Put("chair.iff", chair);
  Put("chair-copy.iff", chair);
  Put("table.iff", table);
  Put("table-copy.iff", table);
  Put("lamp.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 0x505050}}));
  Put("lamp-copy.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 0x505050}}));
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  ASSERT_EQ(Found().files.size(), 3u);
  fs::remove(Tree() + "/chair-copy.iff");
  Put("table-copy.iff", chair);
  const index::Duplicates found = Found();
  ASSERT_EQ(found.files.size(), 1u);
  EXPECT_EQ(found.files[0].paths, (std::vector<std::string>{AsIndexed(Tree() + "/lamp-copy.iff"),
                                                            AsIndexed(Tree() + "/lamp.iff")}));
}

}  // namespace
}  // namespace vellmora::testing
