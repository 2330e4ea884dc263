// The walk's path list: kept as folders and names, yet ordered, found and
// made unique by the whole path's bytes.
#include "walk/path_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellmora::walk {
namespace {

std::vector<std::string> All(const PathList& list) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < list.size(); ++i) paths.push_back(list[i]);
  return paths;
}

TEST(PathListTest, OrdersByTheWholePathsBytesAndDropsRepeats) {
  PathList list;
  // Folder order and path order differ: '-' and '.' come before '/', and a
  // byte of 0x80 or more after every ASCII one.
  list.Add("/c/a/", "z.iff");
  list.Add("/c/a/", "b.iff");
  list.Add("/c/a-b/", "a.iff");
  list.Add("/c/a.d/", "a.iff");
  list.Add("/c/\xC3\xA9/", "a.iff");
  list.Add("/c/a/", "b.iff");  // the same file again, by another PATH
  list.Add("", "/c/a/b.iff");  // and named whole
  list.Add("", "/c/a");        // a file that sorts before the folder's files
  list.SortUnique();

  std::vector<std::string> expected = {"/c/a/z.iff",   "/c/a/b.iff",        "/c/a-b/a.iff",
                                       "/c/a.d/a.iff", "/c/\xC3\xA9/a.iff", "/c/a"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(All(list), expected);
}

TEST(PathListTest, FindsEachListedPathAndNoOther) {
  PathList list;
  list.Add("/d/", "one.iff");
  list.Add("/d/sub/", "two.iff");
  list.Add("/d/", "three.iff");
  list.SortUnique();
  for (size_t i = 0; i < list.size(); ++i) {
    ASSERT_EQ(list.Find(list[i]), i) << list[i];
  }
  for (const char* absent : {"", "/d", "/d/", "/d/one", "/d/one.iff/", "/d/sub", "/d/zzz.iff",
                             "/d/sub/two.if", "/d/sub/two.iffx"}) {
    EXPECT_FALSE(list.Find(absent).has_value()) << absent;
  }
}

}  // namespace
}  // namespace vellmora::walk
