// The words of a text as the index splits them, against the table that the
// catalogue page's script is checked with too (tests/browser): `find`, the
// web app and the static page then match a search the same way, accents and
// letter case folded as the index folds them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "index/sqlite.hpp"
#include "index/word_splitter.hpp"

namespace vellmora::index {
namespace {

TEST(SearchWords, TheIndexSplitsTheSharedTableAsItSays) {
  std::ifstream in(VELLMORA_SEARCH_WORDS);
  ASSERT_TRUE(in) << VELLMORA_SEARCH_WORDS;
  const nlohmann::json rows = nlohmann::json::parse(in);
  ASSERT_FALSE(rows.empty());
  Database db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  WordSplitter splitter(db);
  for (const nlohmann::json& row : rows) {
    const std::string text = row.at("text");
    EXPECT_EQ(splitter.Split(text), row.at("words").get<std::vector<std::string>>()) << text;
  }
}

}  // namespace
}  // namespace vellmora::index
