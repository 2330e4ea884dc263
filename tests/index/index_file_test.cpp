// The index file itself: a file that is no index, is damaged or is of a
// newer schema is refused as unusable, with a message, and left as it was;
// a rebuild replaces only an index of this schema or an older one (or a
// damaged one); an index of an older schema is migrated.
// And a file with the bytes of an indexed one takes its rows without being
// decoded, and one that leaves out a picture the index dropped meanwhile is
// refused, to be read again; a file whose update fails part way leaves no
// part of its entry; an SQLite error of a run is the failure of its cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "index/index_database.hpp"
#include "index/index_writer.hpp"
#include "index/indexed_file.hpp"
#include "index/object_search.hpp"
#include "index/sqlite.hpp"
#include "tests/index/index_fixture.hpp"
#include "tests/support/deadline.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

void Sql(const std::string& db, const std::string& statements) {
  index::Database handle(db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  EXPECT_NO_THROW(handle.Exec(statements));
}

// Why the index at `db` cannot be read: opening it, or a search of it (a
// damaged index opens); empty when it can be read.
std::string ReadFailure(const std::string& db) {
  auto opened = index::OpenIndex(db, index::OpenMode::kRead);
  if (!opened.ok()) return opened.failure().message;
  const index::IndexResult<index::Done> read =
      index::FindObjects(*opened.value(), {}, [](const index::FoundObject&) {});
  return read.ok() ? "" : read.failure().message;
}

// Overwrites every page of the index at `db` after the first with garbage.
void Damage(const std::string& db) {
  Sql(db, "PRAGMA wal_checkpoint(TRUNCATE);");
  fixture::Bytes bytes(fs::file_size(db));
  std::FILE* f = std::fopen(db.c_str(), "rb");
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  fixture::WriteFile(db, bytes);
}

PictureLoader* Pictures() {
  return &PlatformPictureLoader();
}

class IndexFileTest : public IndexedTree {
 protected:
  void SetUp() override { Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}})); }
};

TEST_F(IndexFileTest, UnusableIndexesAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* message;
    bool rebuild_refused = true;  // a rebuild replaces an index of this build's, or a damaged one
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
         ASSERT_TRUE(Update({Tree()}, db).ok());
         Sql(db, "PRAGMA user_version = 99;");
       },
       "is an index of a newer vellmora (schema 99"},
      {"a damaged index",
       [this](const std::string& db) {
         ASSERT_TRUE(Update({Tree()}, db).ok());
         Damage(db);
       },
       "index.sqlite", false},
      // An index file that another program changed runs none of its SQL.
      {"a trigger of its own",
       [this](const std::string& db) {
         ASSERT_TRUE(Update({Tree()}, db).ok());
         Sql(db,
             "CREATE TRIGGER on_file AFTER UPDATE ON files BEGIN DELETE FROM pictures; END;"
             "CREATE TRIGGER on_new AFTER INSERT ON files BEGIN DELETE FROM pictures; END;"
             "UPDATE files SET mtime_ns = 1;"
             "PRAGMA wal_checkpoint(TRUNCATE);");
       },
       "is not a vellmora index (trigger on_file is not one of vellmora's)", false},
      {"a view named like a table",
       [this](const std::string& db) {
         ASSERT_TRUE(Update({Tree()}, db).ok());
         Sql(db,
             "CREATE TABLE planted AS SELECT * FROM objects;"
             "UPDATE planted SET name = 'Planted';"
             "DROP TABLE objects;"
             "CREATE VIEW objects AS SELECT * FROM planted;"
             "PRAGMA wal_checkpoint(TRUNCATE);");
       },
       "is not a vellmora index (", false},
      {"a view that never ends",
       [this](const std::string& db) {
         ASSERT_TRUE(Update({Tree()}, db).ok());
         Sql(db,
             "CREATE TABLE kept AS SELECT * FROM objects;"
             "DROP TABLE objects;"
             "CREATE VIEW objects AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
             "n)"
             "  SELECT kept.* FROM n, kept;"
             "DROP TABLE kept;"
             "PRAGMA wal_checkpoint(TRUNCATE);");
       },
       "is not a vellmora index (view objects is not one of vellmora's)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Db());
    fs::remove(Db() + "-wal");
    fs::remove(Db() + "-shm");
    c.make(Db());
    const std::string before = ReadAll(Db());
    for (const bool rebuild : {false, true}) {
      if (rebuild && !c.rebuild_refused) continue;
      const auto run = Update({Tree()}, Db(), 0, rebuild);
      ASSERT_FALSE(run.ok()) << "rebuild: " << rebuild;
      EXPECT_EQ(run.failure().fault, index::IndexFault::kUnusable) << run.failure().message;
      EXPECT_NE(run.failure().message.find(c.message), std::string::npos) << run.failure().message;
    }
    WithinDeadline(c.what, std::chrono::seconds(20),
                   [&] { EXPECT_NE(ReadFailure(Db()), "") << "the index was read"; });
    EXPECT_EQ(ReadAll(Db()), before) << "the file was changed";
  }
}

TEST_F(IndexFileTest, RebuildStartsAnIndexAfresh) {
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  Damage(Db());
  EXPECT_EQ(CountsOf(Update({Tree()}, Db(), 0, true)), (index::UpdateCounts{1, 0, 0, 0, 0}));
  EXPECT_NE(Found(Db(), {"oak"}).find("Oak Chair"), std::string::npos);
}

TEST_F(IndexFileTest, ReadingWithoutAnIndexSaysHowToMakeOne) {
  const auto read = index::OpenIndex(Db(), index::OpenMode::kRead);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().fault, index::IndexFault::kUnusable);
  EXPECT_NE(read.failure().message.find("vellmora index PATH"), std::string::npos)
      << read.failure().message;
  EXPECT_FALSE(fs::exists(Db())) << "reading made an index";
}

// An index made before its words' table left out each object's count of
// words (which FTS5 keeps in a table of its own, object_words_docsize) is
// one of this program's: it is searched and brought up to date as it is,
// and keeps its table.
TEST_F(IndexFileTest, AnIndexWhoseWordsTableCountsEachObjectsWordsIsKept) {
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  const std::string older =
      "CREATE VIRTUAL TABLE object_words USING fts5(name, catalog_name, catalog_desc, path, "
      "content='', tokenize='unicode61 remove_diacritics 2', prefix='1', detail=none)";
  Sql(Db(), "DROP TABLE object_words;" + older +
                ";"
                "INSERT INTO object_words(rowid, name, catalog_name, catalog_desc, path)"
                "  SELECT o.id, o.name, o.catalog_name, o.catalog_desc, f.path"
                "  FROM objects o JOIN files f ON f.id = o.file_id;");
  EXPECT_NE(Found(Db(), {"oak"}).find("Oak Chair"), std::string::npos);
  ASSERT_TRUE(fixture::WriteFile(Tree() + "/a.iff", FurnitureFile({{"Elm Stool", 2, 1, 1, 7}})));
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{0, 1, 0, 0, 0}));
  EXPECT_EQ(Found(Db(), {"oak"}), "") << "the changed file's old words stay";
  EXPECT_NE(Found(Db(), {"elm"}).find("Elm Stool"), std::string::npos);
  index::Database db(Db());
  EXPECT_EQ(db.QueryText("SELECT sql FROM sqlite_schema WHERE name = 'object_words'"), older);
  EXPECT_EQ(db.QueryInt("SELECT count(*) FROM object_words_docsize"), 1);
}

// An index of schema 1, whose words' table may have been made in any of three
// forms (without the prefix index, as every index had once, with the places
// of its words, which it had later, or as today), is searched as it is; its
// next run migrates it to schema 2, giving it this build's table, filled with
// every object's words from the index alone, and every search answers as
// before.
TEST_F(IndexFileTest, AnIndexOfSchemaOneGetsTodaysWordsTableOnItsNextRun) {
  ASSERT_TRUE(fixture::WriteFile(Tree() + "/b.iff", FurnitureFile({{"Birch Bench", 3, 1, 1, 9}})));
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  const std::vector<std::vector<std::string>> searches = {{"b"},      {"o"},    {"oak", "chair"},
                                                          {"oak-ch"}, {"fine"}, {"tree"}};
  std::vector<std::string> answers;
  for (const auto& words : searches) answers.push_back(Found(Db(), words));
  EXPECT_NE(answers[0].find("Birch Bench"), std::string::npos);
  EXPECT_NE(answers[2].find("Oak Chair"), std::string::npos);
  EXPECT_EQ(answers[3], answers[2]);

  const auto words_table = [this] {
    index::Database db(Db());
    return db.QueryText("SELECT sql FROM sqlite_schema WHERE name = 'object_words'");
  };
  const auto version = [this] {
    index::Database db(Db());
    return db.QueryInt("PRAGMA user_version");
  };
  EXPECT_EQ(version(), index::kSchemaVersion);
  for (const std::string options : {"", ", prefix='1'", ", prefix='1', detail=none"}) {
    SCOPED_TRACE("schema 1 with a words' table of options: " + options);
    Sql(Db(),
        "PRAGMA user_version = 1;"
        "DROP TABLE roots;"
        "DROP TABLE object_words;"
        "CREATE VIRTUAL TABLE object_words USING fts5(name, catalog_name, catalog_desc, path,"
        "  content='', tokenize='unicode61 remove_diacritics 2'" +
            options +
            ");"
            "INSERT INTO object_words(rowid, name, catalog_name, catalog_desc, path)"
            "  SELECT o.id, o.name, o.catalog_name, o.catalog_desc, f.path"
            "  FROM objects o JOIN files f ON f.id = o.file_id;");
    for (size_t i = 0; i < searches.size(); ++i) {
      EXPECT_EQ(Found(Db(), searches[i]), answers[i]) << "older table: " << searches[i][0];
    }

    EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{0, 0, 0, 2, 0}));
    EXPECT_EQ(version(), index::kSchemaVersion);
    EXPECT_NE(words_table().find("prefix='1'"), std::string::npos);
    EXPECT_NE(words_table().find("detail=none"), std::string::npos);
    EXPECT_EQ(index::Database(Db()).QueryText("SELECT group_concat(path) FROM roots"),
              AsIndexed(Tree()))
        << "the run did not keep its root";
    for (size_t i = 0; i < searches.size(); ++i) {
      EXPECT_EQ(Found(Db(), searches[i]), answers[i]) << "renewed table: " << searches[i][0];
    }
  }
}

// An index of schema 3 keeps its pictures in a table keyed by its primary
// key. It is searched as it is, thumbnails and all; its next run gives it
// the pictures table a new index has, keyed by an index of its own, with
// every picture kept, and every search answers as before.
TEST_F(IndexFileTest, AnIndexOfSchemaThreeGetsItsPicturesKeyedByAnIndexOnItsNextRun) {
  ASSERT_TRUE(fixture::WriteFile(Tree() + "/b.iff", FurnitureFile({{"Birch Bench", 3, 1, 1, 9}})));
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  const std::string answer = Found(Db(), {});
  ASSERT_NE(answer.find("Birch Bench"), std::string::npos);
  ASSERT_EQ(answer.find(" - 0x0"), std::string::npos) << "an object without its thumbnail";
  const auto query = [this](const std::string& sql) {
    return index::Database(Db()).QueryText(sql);
  };
  const std::string table = query("SELECT sql FROM sqlite_schema WHERE name = 'pictures'");
  const std::string pictures =
      "SELECT group_concat(hex(hash) || hex(png)) FROM "
      "(SELECT hash, png FROM pictures ORDER BY hash)";
  const std::string stored = query(pictures);

  Sql(Db(),
      "PRAGMA user_version = 3;"
      "CREATE TABLE kept AS SELECT * FROM pictures;"
      "DROP TABLE pictures;"
      "CREATE TABLE pictures(\n"
      "  hash BLOB PRIMARY KEY,\n"
      "  width INTEGER NOT NULL,\n"
      "  height INTEGER NOT NULL,\n"
      "  png BLOB NOT NULL\n"
      ");"
      "INSERT INTO pictures SELECT * FROM kept;"
      "DROP TABLE kept;");
  EXPECT_EQ(Found(Db(), {}), answer) << "the index of schema 3 as it is";

  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{0, 0, 0, 2, 0}));
  EXPECT_EQ(query("PRAGMA user_version"), std::to_string(index::kSchemaVersion));
  EXPECT_EQ(query("SELECT sql FROM sqlite_schema WHERE name = 'pictures'"), table);
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_schema WHERE name = 'pictures_by_hash'"), "1");
  EXPECT_EQ(query(pictures), stored);
  EXPECT_EQ(Found(Db(), {}), answer);
  EXPECT_EQ(ReadFailure(Db()), "");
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
  const index::IndexedFile same = index::PrepareFile(path, stamp, indexed, Pictures());
  EXPECT_EQ(same.same_as, std::optional<int64_t>(7));
  EXPECT_EQ(same.content, Sha256(ReadAll(path)));
  EXPECT_EQ(indexed.asked, same.content);
  EXPECT_TRUE(same.file.objects.empty()) << "the file was read although its rows are taken";
  EXPECT_TRUE(same.pictures.empty());

  NothingIndexed nothing;
  const index::IndexedFile read = index::PrepareFile(path, stamp, nothing, Pictures());
  ASSERT_EQ(read.file.objects.size(), 1u);
  ASSERT_EQ(read.pictures.size(), 1u);
  EXPECT_FALSE(read.pictures[0].png.empty());
  EXPECT_TRUE(read.file.pictures.empty()) << "decoded pixels are kept after encoding";
  nothing.known = read.pictures[0].hash;
  EXPECT_TRUE(index::PrepareFile(path, stamp, nothing, Pictures()).pictures[0].png.empty())
      << "a picture the index holds is encoded again";
}

// A worker may leave a picture out because the index holds it, and the
// writer may drop that picture before it stores the worker's file (another
// file that showed it changed or left meanwhile): the file is then refused,
// to be read again, rather than stored with a picture that nothing holds.
TEST_F(IndexFileTest, AFileLeavingOutAPictureDroppedMeanwhileIsRefused) {
  const std::string a = Tree() + "/a.iff", b = Tree() + "/b.iff";
  ASSERT_TRUE(fixture::WriteFile(b, FurnitureFile({{"Oak Stool", 2, 1, 1, 1}})));  // a's picture
  auto opened = index::OpenIndex(Db(), index::OpenMode::kWrite);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();
  index::IndexWriter writer(*db);
  NothingIndexed nothing;
  ASSERT_TRUE(writer.Put(index::PrepareFile(a, *index::StampOf(a), nothing, Pictures())));

  // b is prepared while the index holds a's picture, then a leaves.
  const index::IndexedFile with_a = index::PrepareFile(a, *index::StampOf(a), nothing, Pictures());
  nothing.known = with_a.pictures.at(0).hash;
  const index::IndexedFile b_read = index::PrepareFile(b, *index::StampOf(b), nothing, Pictures());
  ASSERT_TRUE(b_read.pictures.at(0).png.empty());
  ASSERT_TRUE(writer.Remove(a));
  EXPECT_FALSE(writer.Put(b_read));

  NothingIndexed none;
  ASSERT_TRUE(writer.Put(index::PrepareFile(b, *index::StampOf(b), none, Pictures())));
  writer.Commit();
  EXPECT_EQ(index::PicturePng(*db, nothing.known).value(), with_a.pictures.at(0).png);
}

// The writer holds a batch's full-text rows back once it takes a row out,
// and writes them in order at the commit. Whatever one batch does (files
// replaced, removed after being added or replaced in that batch, an id freed
// and given again), every search then finds the objects as they are, and
// only those: each name found by its own word, and every object by the word
// they all share.
TEST_F(IndexFileTest, EachBatchLeavesTheWordsOfTheObjectsItLeaves) {
  const std::string a = Tree() + "/a.iff", b = Tree() + "/b.iff", c = Tree() + "/c.iff";
  const auto write = [](const std::string& path, const std::string& name) {
    ASSERT_TRUE(fixture::WriteFile(path, FurnitureFile({{name, 1, 1, 1, 1}})));
  };
  struct Step {
    const std::string* path;  // Put of the file as written with `name`, or
    const char* name;         // nullptr: Remove of the file
  };
  struct Case {
    const char* what;
    std::vector<Step> committed;  // one batch, committed first
    std::vector<Step> batch;      // the batch under test
    std::vector<const char*> found;
  };
  const Case cases[] = {
      {"files added", {}, {{&a, "Alder"}, {&b, "Beech"}}, {"Alder", "Beech"}},
      {"a file replaced, another added",
       {{&a, "Alder"}},
       {{&a, "Aspen"}, {&b, "Beech"}},
       {"Aspen", "Beech"}},
      {"files replaced in turn",
       {{&a, "Alder"}, {&b, "Beech"}},
       {{&b, "Birch"}, {&a, "Aspen"}},
       {"Aspen", "Birch"}},
      {"a file replaced, then removed",
       {{&a, "Alder"}, {&b, "Beech"}},
       {{&a, "Aspen"}, {&a, nullptr}},
       {"Beech"}},
      {"a file replaced twice", {{&a, "Alder"}}, {{&a, "Aspen"}, {&a, "Acacia"}}, {"Acacia"}},
      {"the last ids freed and given again",
       {{&a, "Alder"}, {&c, "Cedar"}},
       {{&c, nullptr}, {&b, "Beech"}},
       {"Alder", "Beech"}},
      {"a file removed and added again",
       {{&a, "Alder"}, {&b, "Beech"}},
       {{&a, nullptr}, {&b, "Birch"}, {&a, "Aspen"}},
       {"Aspen", "Birch"}},
  };
  const std::vector<std::string> every = {"Alder", "Aspen", "Acacia", "Beech", "Birch", "Cedar"};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    fs::remove(Db());
    fs::remove(Db() + "-wal");
    fs::remove(Db() + "-shm");
    auto opened = index::OpenIndex(Db(), index::OpenMode::kWrite);
    ASSERT_TRUE(opened.ok()) << opened.failure().message;
    index::IndexWriter writer(*opened.value());
    NothingIndexed nothing;
    for (const auto* steps : {&t.committed, &t.batch}) {
      for (const Step& step : *steps) {
        if (step.name == nullptr) {
          EXPECT_TRUE(writer.Remove(*step.path));
          continue;
        }
        write(*step.path, step.name);
        ASSERT_TRUE(writer.Put(
            index::PrepareFile(*step.path, *index::StampOf(*step.path), nothing, Pictures())));
      }
      writer.Commit();
    }
    const std::string shared = Found(Db(), {"fine"});
    EXPECT_EQ(static_cast<size_t>(std::count(shared.begin(), shared.end(), '\n')), t.found.size())
        << shared;
    for (const std::string& name : every) {
      const bool expected = std::find(t.found.begin(), t.found.end(), name) != t.found.end();
      const std::string found = Found(Db(), {name});
      const size_t lines = static_cast<size_t>(std::count(found.begin(), found.end(), '\n'));
      EXPECT_EQ(lines, expected ? 1u : 0u) << name << ": " << found;
      if (expected) {
        EXPECT_NE(found.find(" " + name + " "), std::string::npos) << found;
      }
    }
  }
}

int64_t CountOf(index::Database& db, const std::string& query) {
  return db.QueryInt(query);
}

// A statement that fails in the middle of a file's update (here a trigger
// refusing its second object; in a run, a full disk) must not leave the
// file's row, its first object, its pictures or its words behind, whatever
// the writer commits next; and the writer takes the next file as before.
TEST_F(IndexFileTest, AFileWhoseUpdateFailsPartWayLeavesNoPartOfItsEntry) {
  const std::string a = Tree() + "/a.iff", b = Tree() + "/b.iff";
  ASSERT_TRUE(fixture::WriteFile(
      b, FurnitureFile({{"Elm Table", 5, 1, 1, 40}, {"Refused Lamp", 6, 1, 1, 80}})));
  auto opened = index::OpenIndex(Db(), index::OpenMode::kWrite);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();
  index::IndexWriter writer(*db);
  NothingIndexed nothing;
  ASSERT_TRUE(writer.Put(index::PrepareFile(a, *index::StampOf(a), nothing, Pictures())));
  writer.Commit();
  // The index's connections run no triggers; this one's own, made here, it may.
  sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  db->Exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON objects WHEN NEW.name = 'Refused Lamp' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  const index::IndexedFile b_read = index::PrepareFile(b, *index::StampOf(b), nothing, Pictures());
  EXPECT_THROW(writer.Put(b_read), index::SqliteError);
  writer.Commit();
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM files"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM objects"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM pictures"), 1);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM object_words WHERE object_words MATCH 'elm'"), 0);

  db->Exec("DROP TRIGGER refuse");
  ASSERT_TRUE(writer.Put(b_read));
  writer.Commit();
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM files"), 2);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM objects"), 3);
  EXPECT_EQ(CountOf(*db, "SELECT count(*) FROM pictures"), 3);
}

// What an SQLite error during a run stands for: one failure type per cause,
// by SQLite's primary code (an extended code counts as its primary one).
struct ErrorCase {
  const char* name;
  int code;
  index::IndexFault fault;
  const char* message;
};

class SqliteErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SqliteErrorTest, IsTheFailureOfItsCause) {
  const ErrorCase& c = GetParam();
  const index::IndexFailure failure =
      index::FailureOf(index::SqliteError("what SQLite said", c.code), "/x/index.sqlite", nullptr);
  EXPECT_EQ(failure.fault, c.fault);
  EXPECT_EQ(failure.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SqliteErrorTest,
    ::testing::Values(ErrorCase{"Corrupt", SQLITE_CORRUPT, index::IndexFault::kUnusable,
                                "/x/index.sqlite is damaged: what SQLite said"},
                      ErrorCase{"CorruptIndex", SQLITE_CORRUPT_INDEX, index::IndexFault::kUnusable,
                                "/x/index.sqlite is damaged: what SQLite said"},
                      ErrorCase{"NotADatabase", SQLITE_NOTADB, index::IndexFault::kUnusable,
                                "/x/index.sqlite is damaged: what SQLite said"},
                      ErrorCase{"Busy", SQLITE_BUSY, index::IndexFault::kBusy,
                                "cannot write /x/index.sqlite: what SQLite said"},
                      ErrorCase{"Locked", SQLITE_LOCKED, index::IndexFault::kBusy,
                                "cannot write /x/index.sqlite: what SQLite said"},
                      ErrorCase{"DiskFull", SQLITE_FULL, index::IndexFault::kWriteFailed,
                                "cannot write /x/index.sqlite: what SQLite said"},
                      ErrorCase{"WriteError", SQLITE_IOERR_WRITE, index::IndexFault::kWriteFailed,
                                "cannot write /x/index.sqlite: what SQLite said"},
                      ErrorCase{"ReadOnly", SQLITE_READONLY, index::IndexFault::kWriteFailed,
                                "cannot write /x/index.sqlite: what SQLite said"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
