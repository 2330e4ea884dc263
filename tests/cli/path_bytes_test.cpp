// A path that is not UTF-8 (a name in Latin-1) in every JSON output of the
// index: its text has U+FFFD for the bytes that are not UTF-8, and its bytes
// in base64 beside it give the name back; a UTF-8 path has nothing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "cli/index_commands.hpp"
#include "index/index_database.hpp"
#include "serve/api.hpp"
#include "tests/cli/index_commands_fixture.hpp"

namespace vellmora::testing {
namespace {

using nlohmann::json;

std::string Bytes64(const std::string& path) {
  return Base64({reinterpret_cast<const uint8_t*>(path.data()), path.size()});
}

class PathBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tree_);
    const fixture::Bytes chair = FurnitureFile({{"Oak Chair", 120, 1, 1, 10}});
    ASSERT_TRUE(fixture::WriteFile(latin1_, chair));
    ASSERT_TRUE(fixture::WriteFile(latin1_copy_, chair));
    ASSERT_TRUE(fixture::WriteFile(plain_, FurnitureFile({{"Pine Bed", 300, 2, 4, 11}})));
    ASSERT_TRUE(fixture::WriteFile(tree_ + "/r\xE9ject.iff", fixture::TextBytes("no")));
    ASSERT_EQ(Index({tree_}, db_).status, 0);  // a file that is no object file fails no run
  }

  // Checks `object`'s `key` against `path`: its bytes beside it exactly when
  // the path is not UTF-8.
  static void ExpectPath(const json& object, const std::string& key, const std::string& path,
                         bool latin1) {
    ASSERT_TRUE(object.contains(key)) << object.dump();
    if (latin1) {
      EXPECT_EQ(object.at(key + "_bytes"), Bytes64(path)) << object.dump();
    } else {
      EXPECT_FALSE(object.contains(key + "_bytes")) << object.dump();
    }
  }

  TempFolder folder_;
  const std::string tree_ = folder_.path() + "/tree";
  const std::string latin1_ = tree_ + "/caf\xE9.iff";
  const std::string latin1_copy_ = tree_ + "/caf\xE9-copy.iff";
  const std::string plain_ = tree_ + "/plain.iff";
  const std::string db_ = folder_.path() + "/index.sqlite";
};

TEST_F(PathBytes, FindAndDuplicatesGiveTheBytesOfAPathThatIsNotUtf8) {
  const CommandResult found = Find(db_, {}, "ndjson", "file");
  ASSERT_EQ(found.status, 0) << found.err;
  std::istringstream lines(found.out);
  std::vector<json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
  ASSERT_EQ(objects.size(), 3u) << found.out;
  ExpectPath(objects[0], "file", latin1_copy_, true);
  ExpectPath(objects[1], "file", latin1_, true);
  ExpectPath(objects[2], "file", plain_, false);

  cli::DuplicatesOptions options;
  options.db = db_;
  options.format = "json";
  const CommandResult duplicates = RunCommand(options, cli::RunDuplicates);
  ASSERT_EQ(duplicates.status, 0) << duplicates.err;
  const json copies = json::parse(duplicates.out).at("files").at(0);
  EXPECT_EQ(copies.at("paths_bytes"), json({Bytes64(latin1_copy_), Bytes64(latin1_)}));
}

TEST_F(PathBytes, TheApiGivesTheBytesOfAPathThatIsNotUtf8) {
  auto opened = index::OpenIndex(db_, index::OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  index::Database* db = opened.value().get();
  const auto objects = serve::Objects(*db, {{"sort", "file"}});
  ASSERT_TRUE(objects.ok());
  const json cards = json::parse(objects.value().body).at("objects");
  ASSERT_EQ(cards.size(), 3u);
  ExpectPath(cards[0], "file", latin1_copy_, true);
  ExpectPath(cards[1], "file", latin1_, true);
  ExpectPath(cards[2], "file", plain_, false);

  const auto files = serve::Files(*db, {{"rejected", "1"}});
  ASSERT_TRUE(files.ok());
  ExpectPath(json::parse(files.value().body).at("files").at(0), "file", tree_ + "/r\xE9ject.iff",
             true);

  const auto duplicates = serve::Duplicates(*db);
  ASSERT_TRUE(duplicates.ok());
  EXPECT_EQ(json::parse(duplicates.value().body).at("files").at(0).at("paths_bytes"),
            json({Bytes64(latin1_copy_), Bytes64(latin1_)}));
}

}  // namespace
}  // namespace vellmora::testing
