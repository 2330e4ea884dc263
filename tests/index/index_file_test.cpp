// The index file itself: a --db that is no index, is damaged or is of a newer
// schema is refused with a message and exit status 2 and left as it was;
// --rebuild replaces only an index. And a file with the bytes of an indexed
// one takes its rows without being decoded, and one that leaves out a
// picture the index dropped meanwhile is refused, to be read again; a file
// whose update fails part way leaves no part of its entry.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "index/index_database.hpp"
#include "index/index_writer.hpp"
#include "index/indexed_file.hpp"
#include "index/object_search.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

void Sql(const std::string& db, const std::string& statements) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(handle);
  sqlite3_close(handle);
}

class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Tree());
    ASSERT_TRUE(fixture::WriteFile(Tree() + "/a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}})));
  }
  std::string Tree() const { return folder_.path() + "/tree"; }
  std::string Db() const { return folder_.path() + "/index.sqlite"; }

  TempFolder folder_;
};

TEST_F(IndexFileTest, UnusableIndexesAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* message;
  };
  const Case cases[] = {
      {"a text file",
       [](const std::string& db) { fixture::WriteFile(db, fixture::TextBytes("my notes\n")); },
       "is not a vellmora index (not an SQLite database)"},
      {"another program's database",
       [](const std::string& db) { Sql(db, "CREATE TABLE photos(id INTEGER);"); },
       "is not a vellmora index (an SQLite database of another program)"},
      {"an index of a newer schema",
       [this](const std::string& db) {
         ASSERT_EQ(Index({Tree()}, db).status, 0);
         Sql(db, "PRAGMA user_version = 99;");
       },
       "is an index of a newer vellmora (schema 99"},
      {"a damaged index",
       [this](const std::string& db) {
         ASSERT_EQ(Index({Tree()}, db).status, 0);
         Sql(db, "PRAGMA wal_checkpoint(TRUNCATE);");
         // Every page after the first overwritten with garbage.
         fixture::Bytes bytes(fs::file_size(db));
         std::FILE* f = std::fopen(db.c_str(), "rb");
         ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
         std::fclose(f);
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
         fixture::WriteFile(db, bytes);
       },
       "index.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Db());
    fs::remove(Db() + "-wal");
    fs::remove(Db() + "-shm");
    c.make(Db());
    const std::string before = ReadAll(Db());
    for (const bool rebuild : {false, true}) {
      if (rebuild && std::string(c.what).find("index") != std::string::npos) continue;
      const CommandResult run = Index({Tree()}, Db(), 0, rebuild);
      EXPECT_EQ(run.status, 2) << run.out;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const CommandResult found = Find(Db(), {"oak"});
    EXPECT_EQ(found.status, 2) << found.out;
    EXPECT_NE(found.err.find(c.message), std::string::npos) << found.err;
    EXPECT_EQ(ReadAll(Db()), before) << "the file was changed";
  }
}

TEST_F(IndexFileTest, RebuildStartsAnIndexAfresh) {
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  Sql(Db(), "PRAGMA user_version = 99;");
  const CommandResult run = Index({Tree()}, Db(), 0, true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "1 added, 0 changed, 0 removed, 0 unchanged, 0 rejected\n");
  EXPECT_NE(Find(Db(), {"oak"}).out.find("Oak Chair"), std::string::npos);
}

TEST_F(IndexFileTest, FindWithoutAnIndexSaysHowToMakeOne) {
  const CommandResult found = Find(Db(), {"oak"});
  EXPECT_EQ(found.status, 2);
  EXPECT_NE(found.err.find("vellmora index PATH"), std::string::npos) << found.err;
  EXPECT_FALSE(fs::exists(Db())) << "reading made an index";
}

// An index whose words' table was made otherwise (without the prefix index,
// as every index had once, or with the places of its words, which it had
// later) is searched as it is; its next run gives it this build's table,
// filled with every object's words from the index alone, and every search
// answers as before.
TEST_F(IndexFileTest, AnIndexWithAnOlderWordsTableGetsTodaysOnItsNextRun) {
  ASSERT_TRUE(fixture::WriteFile(Tree() + "/b.iff", FurnitureFile({{"Birch Bench", 3, 1, 1, 9}})));
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  const std::vector<std::vector<std::string>> searches = {{"b"},      {"o"},    {"oak", "chair"},
                                                          {"oak-ch"}, {"fine"}, {"tree"}};
  std::vector<std::string> answers;
  for (const auto& words : searches) answers.push_back(Find(Db(), words).out);
  EXPECT_NE(answers[0].find("Birch Bench"), std::string::npos);
  EXPECT_NE(answers[2].find("Oak Chair"), std::string::npos);
  EXPECT_EQ(answers[3], answers[2]);

  const auto words_table = [this] {
    SQLite::Database db(Db());
    return db.execAndGet("SELECT sql FROM sqlite_schema WHERE name = 'object_words'").getString();
  };
  for (const std::string options : {"", ", prefix='1'"}) {
    SCOPED_TRACE("older table with options: " + options);
    Sql(Db(),
        "DROP TABLE object_words;"
        "CREATE VIRTUAL TABLE object_words USING fts5(name, catalog_name, catalog_desc, path,"
        "  content='', tokenize='unicode61 remove_diacritics 2'" +
            options +
            ");"
            "INSERT INTO object_words(rowid, name, catalog_name, catalog_desc, path)"
            "  SELECT o.id, o.name, o.catalog_name, o.catalog_desc, f.path"
            "  FROM objects o JOIN files f ON f.id = o.file_id;");
    ASSERT_EQ(words_table().find("detail"), std::string::npos);
    for (size_t i = 0; i < searches.size(); ++i) {
      EXPECT_EQ(Find(Db(), searches[i]).out, answers[i]) << "older table: " << searches[i][0];
    }

    const CommandResult run = Index({Tree()}, Db());
    EXPECT_EQ(run.out, "0 added, 0 changed, 0 removed, 2 unchanged, 0 rejected\n");
    EXPECT_NE(words_table().find("prefix='1'"), std::string::npos);
    EXPECT_NE(words_table().find("detail=none"), std::string::npos);
    for (size_t i = 0; i < searches.size(); ++i) {
      EXPECT_EQ(Find(Db(), searches[i]).out, answers[i]) << "renewed table: " << searches[i][0];
    }
  }
}

// Answers that a file with any bytes is indexed already.
class EverythingIndexed : public index::IndexLookup {
 public:
  std::optional<int64_t> FileWithContent(const Sha256Digest& content) override {
    asked = content;
    return 7;
  }
  bool HasPicture(const Sha256Digest&) override { return true; }
  Sha256Digest asked{};
};

class NothingIndexed : public index::IndexLookup {
 public:
  std::optional<int64_t> FileWithContent(const Sha256Digest&) override { return std::nullopt; }
  bool HasPicture(const Sha256Digest& hash) override { return hash == known; }
  Sha256Digest known{};
};

TEST_F(IndexFileTest, AFileWithKnownBytesIsNotDecodedAndKnownPicturesAreNotEncoded) {
  const std::string path = Tree() + "/a.iff";
  const index::FileStamp stamp = *index::StampOf(path);
  EverythingIndexed indexed;
  const index::IndexedFile same = index::PrepareFile(path, stamp, indexed);
  EXPECT_EQ(same.same_as, std::optional<int64_t>(7));
  EXPECT_EQ(same.content, Sha256(ReadAll(path)));
  EXPECT_EQ(indexed.asked, same.content);
  EXPECT_TRUE(same.file.objects.empty()) << "the file was read although its rows are taken";
  EXPECT_TRUE(same.pictures.empty());

  NothingIndexed nothing;
  const index::IndexedFile read = index::PrepareFile(path, stamp, nothing);
  ASSERT_EQ(read.file.objects.size(), 1u);
  ASSERT_EQ(read.pictures.size(), 1u);
  EXPECT_FALSE(read.pictures[0].png.empty());
  EXPECT_TRUE(read.file.pictures.empty()) << "decoded pixels are kept after encoding";
  nothing.known = read.pictures[0].hash;
  EXPECT_TRUE(index::PrepareFile(path, stamp, nothing).pictures[0].png.empty())
      << "a picture the index holds is encoded again";
}

// A worker may leave a picture out because the index holds it, and the
// writer may drop that picture before it stores the worker's file (another
// file that showed it changed or left meanwhile): the file is then refused,
// to be read again, rather than stored with a picture that nothing holds.
TEST_F(IndexFileTest, AFileLeavingOutAPictureDroppedMeanwhileIsRefused) {
  const std::string a = Tree() + "/a.iff", b = Tree() + "/b.iff";
  ASSERT_TRUE(fixture::WriteFile(b, FurnitureFile({{"Oak Stool", 2, 1, 1, 1}})));  // a's picture
  auto db = index::OpenIndex(Db(), index::OpenMode::kWrite);
  index::IndexWriter writer(*db);
  NothingIndexed nothing;
  ASSERT_TRUE(writer.Put(index::PrepareFile(a, *index::StampOf(a), nothing)));

  // b is prepared while the index holds a's picture, then a leaves.
  const index::IndexedFile with_a = index::PrepareFile(a, *index::StampOf(a), nothing);
  nothing.known = with_a.pictures.at(0).hash;
  const index::IndexedFile b_read = index::PrepareFile(b, *index::StampOf(b), nothing);
  ASSERT_TRUE(b_read.pictures.at(0).png.empty());
  ASSERT_TRUE(writer.Remove(a));
  EXPECT_FALSE(writer.Put(b_read));

  NothingIndexed none;
  ASSERT_TRUE(writer.Put(index::PrepareFile(b, *index::StampOf(b), none)));
  writer.Commit();
  EXPECT_EQ(index::PicturePng(*db, nothing.known).value(), with_a.pictures.at(0).png);
}

int64_t CountOf(SQLite::Database& db, const std::string& query) {
  return db.execAndGet(query).getInt64();
}

// A statement that fails in the middle of a file's update (here a trigger
// refusing its second object; in a run, a full disk) must not leave the
// file's row, its first object, its pictures or its words behind, whatever
// the writer commits next; and the writer takes the next file as before.
TEST_F(IndexFileTest, AFileWhoseUpdateFailsPartWayLeavesNoPartOfItsEntry) {
  const std::string a = Tree() + "/a.iff", b = Tree() + "/b.iff";
  ASSERT_TRUE(fixture::WriteFile(
      b, FurnitureFile({{"Elm Table", 5, 1, 1, 40}, {"Refused Lamp", 6, 1, 1, 80}})));
  auto db = index::OpenIndex(Db(), index::OpenMode::kWrite);
  index::IndexWriter writer(*db);
  NothingIndexed nothing;
  ASSERT_TRUE(writer.Put(index::PrepareFile(a, *index::StampOf(a), nothing)));
  writer.Commit();
  db->exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON objects WHEN NEW.name = 'Refused Lamp' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  const index::IndexedFile b_read = index::PrepareFile(b, *index::StampOf(b), nothing);
  EXPECT_THROW(writer.Put(b_read), SQLite::Exception);
  writer.Commit();
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM files"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM objects"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM pictures"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM object_words WHERE object_words MATCH 'elm'"), 0);

  db->exec("DROP TRIGGER refuse");
  ASSERT_TRUE(writer.Put(b_read));
  writer.Commit();
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM files"), 2);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM objects"), 3);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM pictures"), 3);
}

}  // namespace
}  // namespace vellmora::testing
