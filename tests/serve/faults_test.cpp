// The served index's files changing under the server: an object file
// deleted after indexing, the index replaced by a damaged file and then put
// back, the index rebuilt from other files. Each test has a server and an
// index of its own.

#include <filesystem>
#include <fstream>

#include "index/sqlite.hpp"
#include "tests/serve/server_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

class ServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCollection(tree_);
    ASSERT_EQ(CountsOf(Update({tree_}, db_)).rejected, 1u);  // the rejected file
    // The index alone, its log folded in by the run's close.
    ASSERT_FALSE(fs::exists(db_ + "-wal"));
    fs::copy_file(db_, good_);
    server_ = std::make_unique<RunningServer>(db_);
  }

  // The index's file and its companions gone, as `vellmora index --rebuild`
  // leaves them before making the new one.
  void RemoveIndexFiles() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(db_ + suffix);
  }

  void ExpectAnswers(const std::string& when, int oak_total) {
    const httplib::Result res = server_->Get("/api/objects?q=oak");
    ASSERT_TRUE(res) << when;
    EXPECT_EQ(res->status, 200) << when << ": " << res->body;
    if (res->status == 200) {
      EXPECT_EQ(nlohmann::json::parse(res->body).at("total"), oak_total) << when;
    }
  }

  // Every route that reads the index answers 503 with a message that names
  // neither the file nor SQLite.
  void ExpectUnreadable(const std::string& when, const std::string& picture) {
    const std::string paths[] = {"/api/objects?q=oak", "/api/files", "/api/duplicates",
                                 "/pictures/" + picture + ".png"};
    for (const std::string& path : paths) {
      const httplib::Result res = server_->Get(path);
      ASSERT_TRUE(res) << when << " " << path;
      EXPECT_EQ(res->status, 503) << when << " " << path << ": " << res->body;
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
      EXPECT_EQ(res->body, R"({"error":"the index cannot be read"})") << when << " " << path;
    }
  }

  std::string OakPicture() {
    const nlohmann::json answer = server_->GetJson("/api/objects?q=oak%20chair");
    EXPECT_EQ(answer.at("total"), 1);
    return answer.at("objects").at(0).at("thumbnail");
  }

  TempFolder folder_;
  std::string tree_ = folder_.path() + "/tree";
  std::string db_ = folder_.path() + "/index.sqlite";
  std::string good_ = folder_.path() + "/good.sqlite";
  std::unique_ptr<RunningServer> server_;
};

// A file deleted after the index read it: its cards are left out of the
// page and counted, so that the app can say why; the index's pictures are
// still served by their digests.
TEST_F(ServerFaults, ADeletedFilesCardsAreLeftOutAndItsPicturesStillServed) {
  const nlohmann::json before = server_->GetJson("/api/objects?q=oak");
  ASSERT_EQ(before.at("objects").size(), 2u);
  EXPECT_EQ(before.at("left_out"), 0);
  fs::remove(tree_ + "/a-kitchen.iff");
  const nlohmann::json answer = server_->GetJson("/api/objects?q=oak");
  EXPECT_EQ(answer.at("total"), 2);
  EXPECT_EQ(answer.at("left_out"), 2);
  EXPECT_EQ(answer.at("objects"), nlohmann::json::array());
  for (const nlohmann::json& card : before.at("objects")) {
    const httplib::Result res =
        server_->Get("/pictures/" + card.at("thumbnail").get<std::string>() + ".png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

// The server has read the index before each fault, so that a kept
// connection is there to be found wanting.
TEST_F(ServerFaults, ADamagedIndexIsAClearErrorAndTheRestoredOneAnswersAgain) {
  const std::string picture = OakPicture();
  // Not a whole number of pages: no index file has this size.
  const std::string garbage(50000, '\x5a');
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"replaced by a damaged file",
       [&] {
         RemoveIndexFiles();
         std::ofstream(db_, std::ios::binary) << garbage;
       }},
      {"copied over in place", [&] { std::ofstream(db_, std::ios::binary) << garbage; }},
      {"cut short", [&] { fs::resize_file(db_, 1000); }},
  };
  for (const Case& c : cases) {
    ExpectAnswers(std::string("before ") + c.name, 2);
    c.damage();
    ExpectUnreadable(c.name, picture);
    RemoveIndexFiles();
    fs::copy_file(good_, db_);
    ExpectAnswers(std::string("restored after ") + c.name, 2);
  }
}

TEST_F(ServerFaults, AnIndexWrittenOverInPlaceWithItsStampKeptIsReadAfresh) {
  // Another index of the same size, copied over the served one in place
  // (same inode) and given back its time: the file's stamp says nothing
  // changed, so the server's kept connection is used again.
  const std::string other_tree = folder_.path() + "/other-tree",
                    other = folder_.path() + "/other.sqlite";
  WriteCollection(other_tree);
  ASSERT_TRUE(fixture::WriteFile(
      other_tree + "/a-kitchen.iff",
      FurnitureFile({{"Elm Chair", 120, 1, 1, 10}, {"Elm Table", 300, 1, 2, 11}})));
  ASSERT_EQ(Index({other_tree}, other).status, 0);  // its rejected file is no object file
  ASSERT_EQ(fs::file_size(other), fs::file_size(db_));
  ExpectAnswers("before the copy", 2);
  const auto time = fs::last_write_time(db_);
  {
    std::ifstream in(other, std::ios::binary);
    std::ofstream out(db_, std::ios::binary | std::ios::in);
    out << in.rdbuf();
  }
  fs::last_write_time(db_, time);
  for (int i = 0; i < 3; ++i) ExpectAnswers("after the copy, request " + std::to_string(i), 0);
}

TEST_F(ServerFaults, AViewThatNeverEndsHoldsNoWorkerNorTheServersEnd) {
  // The index's files table swapped for a view of it repeated without end:
  // the file opens as an index, and listing its files never ends.
  {
    index::Database db(db_, SQLITE_OPEN_READWRITE);
    db.Exec("ALTER TABLE files RENAME TO files_kept");
    db.Exec(
        "CREATE VIEW files AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT files_kept.* FROM n, files_kept");
  }
  const httplib::Result res = server_->Get("/api/files");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 503) << res->body;
  // Every search joins the files too; what does not read the index is
  // answered, by a worker free again.
  for (int i = 0; i < 8; ++i) server_->GetJson("/api/filters");
  // The test's end stops the server: a worker still in the view would hold
  // it for ever.
}

TEST_F(ServerFaults, AnIndexRebuiltWhileServingIsReadAfresh) {
  ExpectAnswers("before the rebuild", 2);
  const std::string other = folder_.path() + "/other";
  fs::create_directories(other);
  ASSERT_TRUE(fixture::WriteFile(other + "/oak.iff", FurnitureFile({{"Oak Shelf", 80, 1, 2, 20}})));
  ASSERT_EQ(CountsOf(Update({other}, db_, 0, /*rebuild=*/true)).rejected, 0u);
  ExpectAnswers("after the rebuild", 1);
}

}  // namespace
}  // namespace vellmora::testing
