// A search reads its matches one of three ways: every object (no words), a
// few matches sorted, or many matches walked in the order asked. Each way,
// with each order, filter and page, must give what sorting the fixture's own
// list gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "index/index_database.hpp"
#include "index/object_search.hpp"
#include "index/query_words.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {
namespace {

// An object as the test expects it back.
struct Expected {
  std::string name;
  int price = 0;
  uint8_t room = 0;
  uint8_t type = 0;
  std::string path;
  int index = 0;
  bool fine = false;    // its description has the word "fine"
  bool rare = false;    // and "rare"
  bool twelve = false;  // its number begins with 12 (12, 120 to 129), or a word of its path
};

// Whether a word of `path` (its runs of letters and digits) begins with
// `prefix`: a search matches the words of an object's path too, and the
// temporary folder's name holds a random number.
bool PathWordBegins(const std::string& path, const std::string& prefix) {
  for (size_t at = 0; at < path.size();) {
    if (!std::isalnum(static_cast<unsigned char>(path[at]))) {
      ++at;
      continue;
    }
    if (path.compare(at, prefix.size(), prefix) == 0) return true;
    while (at < path.size() && std::isalnum(static_cast<unsigned char>(path[at]))) ++at;
  }
  return false;
}

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// An order as the test asks it: its first key from its other end or not.
struct Order {
  index::SortOrder sort;
  bool descending = false;
};

// Whether `a` comes before `b` in `order`, for a search of `words`: the
// best matches first are the names that start with the words, joined by
// one space, in any letter case.
bool Before(const Expected& a, const Expected& b, Order order,
            const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  const auto first_key = [&](const Expected& e) -> std::string {
    switch (order.sort) {
      case index::SortOrder::kFile:
        return e.path;
      case index::SortOrder::kPrice:
        return std::string(8 - std::to_string(e.price).size(), '0') + std::to_string(e.price);
      case index::SortOrder::kMatch:
        if (!words.empty()) return Folded(e.name).starts_with(Folded(joined)) ? "0" : "1";
        break;
      case index::SortOrder::kName:
        break;
    }
    return Folded(e.name);
  };
  const std::string ka = first_key(a), kb = first_key(b);
  if (ka != kb) return order.descending ? ka > kb : ka < kb;
  const auto in_file = [](const Expected& e) { return std::tie(e.path, e.index); };
  if (order.sort == index::SortOrder::kFile) return a.index < b.index;
  const std::string fa = Folded(a.name), fb = Folded(b.name);
  if (fa != fb) return fa < fb;
  return in_file(a) < in_file(b);
}

class SearchPlansTest : public ::testing::Test {
 protected:
  // Six files of 250 objects (a file lists at most 255): more matches of a
  // word in every description than a search sorts, names in both letter
  // cases and held in more than one file, so that every tie-break counts.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string tree = folder_->path() + "/tree";
    std::filesystem::create_directories(tree);
    objects_ = new std::vector<Expected>();
    int k = 0;
    for (const char* file : {"b.iff", "a.iff", "f.iff", "c.iff", "e.iff", "d.iff"}) {
      std::vector<Furniture> items;
      for (int i = 0; i < 250; ++i, ++k) {
        const int number = k * 7919 % 700;  // names repeat across files
        Furniture f;
        // A few names start with a word of every description, which the
        // best matches of that word put first.
        f.name = (k % 100 == 7 ? "Thing "
                  : number % 2 ? "item "
                               : "Item ") +
                 std::to_string(number);
        f.price = static_cast<int16_t>(k * 37 % 400);
        f.room = static_cast<uint8_t>(1u << (k % 3));
        f.type = static_cast<uint8_t>(1u << (k % 2));
        f.tint = static_cast<uint32_t>(k % 5);
        const bool rare = k % 150 == 0;
        const bool fine = rare || k % 5 != 0;
        // "thing" begins two words of the index, "thing" and "thingy".
        f.desc = rare ? "A fine rare thing." : fine ? "A fine thing." : "A plain thingy.";
        items.push_back(f);
        // "12" began the number of the temporary folder in one run (121106230),
        // which every object's path holds.
        const bool twelve = std::to_string(number).starts_with("12") ||
                            PathWordBegins(AsIndexed(tree + "/" + file), "12");
        objects_->push_back(
            {f.name, f.price, f.room, f.type, AsIndexed(tree + "/" + file), i, fine, rare, twelve});
      }
      ASSERT_TRUE(fixture::WriteFile(tree + "/" + file, FurnitureFile(items)));
    }
    db_ = folder_->path() + "/index.sqlite";
    ASSERT_TRUE(Update({tree}, db_).ok());
  }
  static void TearDownTestSuite() {
    delete objects_;
    delete folder_;
  }

  static TempFolder* folder_;
  static std::vector<Expected>* objects_;
  static std::string db_;
};
TempFolder* SearchPlansTest::folder_ = nullptr;
std::vector<Expected>* SearchPlansTest::objects_ = nullptr;
std::string SearchPlansTest::db_;

TEST_F(SearchPlansTest, EveryPlanGivesTheSortedMatchesPageByPage) {
  // Every object, most of them (more than a search sorts), and a few.
  enum Want { kEvery, kFine, kRare, kTwelve, kTwelveFine };
  struct Words {
    std::vector<std::string> words;
    Want want;
  };
  const Words all_words[] = {{{}, kEvery},
                             {{"thing"}, kEvery},  // two words of the index
                             {{"I"}, kEvery},      // one letter
                             {{"FINE"}, kFine},
                             {{"thi", "fine"}, kFine},
                             {{"rare"}, kRare},
                             {{"12"}, kTwelve},  // eleven words of the index
                             {{"fin", "12"}, kTwelveFine},
                             {{"-", "12"}, kTwelve}};  // a piece of no letters passed over
  struct Filter {
    std::optional<uint8_t> room, type;
  };
  const Filter filters[] = {{std::nullopt, std::nullopt}, {2, std::nullopt}, {4, 1}};
  const std::pair<int64_t, int64_t> pages[] = {{0, 60}, {1470, 60}, {60, -1}, {2000, 10}};
  const Order sorts[] = {{index::SortOrder::kName},       {index::SortOrder::kPrice},
                         {index::SortOrder::kFile},       {index::SortOrder::kMatch},
                         {index::SortOrder::kName, true}, {index::SortOrder::kPrice, true},
                         {index::SortOrder::kFile, true}, {index::SortOrder::kMatch, true}};

  auto opened = index::OpenIndex(db_, index::OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();
  for (const Words& words : all_words) {
    for (const Filter& filter : filters) {
      std::vector<Expected> matching;
      for (const Expected& e : *objects_) {
        if ((words.want == kFine && !e.fine) || (words.want == kRare && !e.rare)) continue;
        if ((words.want == kTwelve || words.want == kTwelveFine) && !e.twelve) continue;
        if (words.want == kTwelveFine && !e.fine) continue;
        if (filter.room && (e.room & *filter.room) == 0) continue;
        if (filter.type && (e.type & *filter.type) == 0) continue;
        matching.push_back(e);
      }
      for (const Order sort : sorts) {
        std::sort(matching.begin(), matching.end(), [&](const Expected& a, const Expected& b) {
          return Before(a, b, sort, words.words);
        });
        for (const auto& [offset, limit] : pages) {
          SCOPED_TRACE(::testing::Message()
                       << "words " << words.words.size() << " want " << words.want << " room "
                       << int(filter.room.value_or(255)) << " type "
                       << int(filter.type.value_or(255)) << " sort " << int(sort.sort)
                       << (sort.descending ? " descending" : "") << " offset " << offset
                       << " limit " << limit);
          index::ObjectQuery query;
          query.words = words.words;
          query.room = filter.room;
          query.type = filter.type;
          query.sort = sort.sort;
          query.descending = sort.descending;
          query.offset = offset;
          query.limit = limit;
          std::vector<std::string> found;
          const index::IndexResult<int64_t> total =
              index::FindAndCountObjects(*db, query, [&](const index::FoundObject& f) {
                found.push_back(f.object.name + " @ " + f.path + " #" +
                                std::to_string(f.object.index));
              });
          ASSERT_TRUE(total.ok()) << total.failure().message;
          std::vector<std::string> expected;
          const auto first = std::min<size_t>(static_cast<size_t>(offset), matching.size());
          const size_t last =
              limit < 0 ? matching.size() : std::min(matching.size(), first + size_t(limit));
          for (size_t i = first; i < last; ++i) {
            const Expected& e = matching[i];
            expected.push_back(e.name + " @ " + e.path + " #" + std::to_string(e.index));
          }
          EXPECT_EQ(found, expected);
          EXPECT_EQ(total.value(), static_cast<int64_t>(matching.size()));
        }
      }
    }
  }
}

// A word of more than one letter is matched as the words of the index that
// begin with it, unless there are too many, when it is matched as a prefix:
// either way, it finds what the prefix finds.
TEST(SearchWords, AWordFindsTheWordsItBeginsWhetherFewOrMany) {
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  std::filesystem::create_directories(tree);
  std::vector<Furniture> items;
  const size_t many = index::kMostIndexWords + 6;
  for (size_t i = 0; i < many; ++i) {
    items.push_back({"Zed" + std::to_string(100 + i), 1, 1, 1, 0, "Plain."});
  }
  items.push_back({"Zebra", 1, 1, 1, 0, "Plain."});
  ASSERT_TRUE(fixture::WriteFile(tree + "/z.iff", FurnitureFile(items)));
  const std::string db_path = folder.path() + "/index.sqlite";
  ASSERT_TRUE(Update({tree}, db_path).ok());
  auto opened = index::OpenIndex(db_path, index::OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();

  struct Case {
    std::string word;
    size_t index_words;  // 0: matched as a prefix
  };
  const Case cases[] = {
      {"zed", 0},     // more words of the index than are looked up
      {"ze", 0},      // the same and Zebra
      {"zed10", 10},  // zed100 to zed109
      {"ZED1", 0},    // every zed
      {"zed105", 1}, {"zeb", 1}, {"zex", 0}, {"zed1000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<index::QueryWord> words =
        index::QueryWords(*db, index::SearchWords(*db, {c.word}));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].index_words.size(), c.index_words);
    std::vector<std::string> expected;
    for (const Furniture& f : items) {
      if (Folded(f.name).starts_with(Folded(c.word))) expected.push_back(f.name);
    }
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
    index::ObjectQuery query;
    query.words = {c.word};
    std::vector<std::string> found;
    const index::IndexResult<int64_t> total = index::FindAndCountObjects(
        *db, query, [&](const index::FoundObject& f) { found.push_back(f.object.name); });
    ASSERT_TRUE(total.ok()) << total.failure().message;
    EXPECT_EQ(found, expected);
    EXPECT_EQ(total.value(), static_cast<int64_t>(expected.size()));
  }
}

}  // namespace
}  // namespace vellmora::testing
