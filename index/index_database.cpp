#include "index/index_database.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>

#include "base/path_text.hpp"
#include "base/user_folders.hpp"
#include "index/index_files.hpp"
#include "index/index_paths.hpp"
#include "index/index_words.hpp"
#include "index/match_set.hpp"
#include "index/object_row.hpp"
#include "index/word_splitter.hpp"
#include "reader/get_be_long.hpp"

namespace vellmora::index {

namespace {

// The database header's application id ("Vlmr"), by which an index of this
// program is told from any other SQLite file before it is written or deleted.
constexpr uint32_t kApplicationId = 0x566C6D72;

constexpr const char* kSchema = R"sql(
CREATE TABLE files(
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL,
  mtime_ns INTEGER NOT NULL,
  device INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  content_hash BLOB NOT NULL,
  status TEXT NOT NULL,
  message_title TEXT,
  message_text TEXT,
  error TEXT,
  caption TEXT,
  map_offset INTEGER,
  map_size INTEGER,
  object_list INTEGER,
  catalog_list INTEGER,
  bitmap_list INTEGER
);
)sql";

// Each picture an object shows, once, as PNG, by the digest of its pixels.
constexpr const char* kPicturesTable = R"sql(
CREATE TABLE pictures(
  hash BLOB NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  png BLOB NOT NULL
);
)sql";

// The pictures table of schemas 1 to 3, keyed by its primary key, which no
// run could drop while it stored pictures (see MakeDigestIndexes).
constexpr const char* kKeyedPicturesTable = R"sql(
CREATE TABLE pictures(
  hash BLOB PRIMARY KEY,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  png BLOB NOT NULL
);
)sql";

// The folders and files the index was asked to index, absolute: a run with
// no PATH brings them all up to date, and one that is gone leaves.
constexpr const char* kRootsTable = "CREATE TABLE roots(path TEXT PRIMARY KEY) WITHOUT ROWID";

// The files by the digest of their bytes, and the pictures by theirs (one
// row for each).
constexpr const char* kDigestIndexes =
    "CREATE INDEX IF NOT EXISTS files_by_content ON files(content_hash);"
    "CREATE UNIQUE INDEX IF NOT EXISTS pictures_by_hash ON pictures(hash);";

// The objects in name order, which searches walk in their default order.
constexpr const char* kNameIndex =
    "CREATE INDEX IF NOT EXISTS objects_by_name ON objects(name COLLATE NOCASE)";

// The words of every object, for full-text search. Contentless: the words
// are found in the index, and the texts read from the objects. With an index
// of one-letter prefixes: a search for one letter (the first letter typed in
// the web app) then reads one list instead of merging the lists of every
// word with that letter, five times quicker on a million objects, for about
// a sixth more database. Which objects hold each word, without the places
// of the word in them (detail=none): a search matches words, never phrases,
// so the places were only bytes to write and to read. Nor the count of
// words in each object's texts (columnsize=0), which only a ranking by
// word frequency reads, and no search ranks so: a row of the table's own
// for every object, a twentieth of a first index's time.
constexpr const char* kWordsDetail = "detail=none, columnsize=0";

// The options of the words' table of the indexes made before, which keeps
// each object's count of words in a table of its own (object_words_docsize).
constexpr const char* kOlderWordsDetail = "detail=none";

std::string WordsTable(const char* detail = kWordsDetail) {
  return std::string("CREATE VIRTUAL TABLE object_words USING fts5(") + WordColumns() +
         ", content='', tokenize='" + kWordsTokenizer + "', prefix='1', " + detail + ")";
}

// The big-endian 32-bit number at `at` of the header.
uint32_t HeaderNumber(const std::string& header, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(header[at + i]); };
  return static_cast<uint32_t>(GetBELong(byte(0), byte(1), byte(2), byte(3)));
}

// Whether the file at `path` is an index of this program by its header; an
// empty file (one this program created and never wrote) counts as one.
// Throws for a file that is no SQLite database or is another program's.
void CheckIsIndex(const std::string& path) {
  const std::string header = Header(path);
  if (header.empty()) return;
  if (header.size() < 100 || header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
    throw UnusableIndex(path + " is not a vellmora index (not an SQLite database)");
  }
  if (HeaderNumber(header, 68) != kApplicationId) {
    throw UnusableIndex(path + " is not a vellmora index (an SQLite database of another program)");
  }
}

void CreateSchema(Database& db) {
  Transaction transaction(db);
  db.Exec(kSchema);
  db.Exec(kPicturesTable);
  db.Exec(kDigestIndexes);
  db.Exec(kRootsTable);
  db.Exec(ObjectStatement(ObjectSql::kCreateTable));
  db.Exec(kNameIndex);
  db.Exec(WordsTable());
  db.Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  db.Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.Commit();
}

// Schema 1 to 2: the words' table with its index of one-letter prefixes and
// without the places of the words (see kWordsDetail). An index of schema 1
// may hold any of the three forms that table had; each is made again,
// filled from the objects the index holds, so that no file is read again.
void RenewWordsTable(Database& db) {
  db.Exec("DROP TABLE object_words");
  db.Exec(WordsTable());
  db.Exec(ObjectStatement(ObjectSql::kAddEveryWords));
}

// Schema 2 to 3: the table of roots. An index of schema 2 knows no roots
// until a run names them.
void AddRootsTable(Database& db) {
  db.Exec(kRootsTable);
}

// Schema 3 to 4: the pictures table without its primary key, keyed by an
// index of its own instead, which a first run makes at its end. The rows are
// copied out and back into the table as this build makes it, so that the
// table's definition reads as a new index's does.
void KeyPicturesByIndex(Database& db) {
  db.Exec("CREATE TEMP TABLE pictures_kept AS SELECT * FROM pictures");
  db.Exec("DROP TABLE pictures");
  db.Exec(kPicturesTable);
  db.Exec("INSERT INTO pictures SELECT * FROM temp.pictures_kept");
  db.Exec("DROP TABLE temp.pictures_kept");
  db.Exec(kDigestIndexes);
}

// The step from each schema to the next, from schema 1 (the first) up to
// kSchemaVersion: a new schema adds its step here. A reader reads an index
// of any of these versions as it is.
struct Migration {
  int from;
  void (*step)(Database& db);
};
constexpr Migration kMigrations[] = {
    {1, RenewWordsTable},
    {2, AddRootsTable},
    {3, KeyPicturesByIndex},
};
static_assert(kMigrations[0].from == 1, "every schema since the first is migrated");
static_assert(kMigrations[std::size(kMigrations) - 1].from + 1 == kSchemaVersion,
              "each schema version needs its migration");

// Brings an index of schema `version` (1 or later) up to this build's, one step at a time, each in
// a transaction of its own that also records the version it reached: a run stopped between two
// steps leaves an index that the next one migrates from there.
void Migrate(Database& db, int version) {
  for (const Migration& migration : kMigrations) {
    if (migration.from < version) continue;
    Transaction transaction(db);
    migration.step(db);
    db.Exec("PRAGMA user_version = " + std::to_string(migration.from + 1));
    transaction.Commit();
  }
}

// What a file could otherwise make SQLite run inside this program, turned
// off before its schema is read: an index is a file like any other, which
// another program may have written. Defensive mode refuses writes to the
// schema and to the words' table's own tables by ordinary SQL; an untrusted
// schema runs no function of the program's from a view, trigger or index
// expression; and an index has no triggers or views, so none is run.
void RunNothingOfTheFile(sqlite3* handle) {
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// A row of sqlite_schema: type, name, table and SQL text.
using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

std::set<SchemaRow> SchemaRows(Database& db) {
  std::set<SchemaRow> rows;
  Statement query(db, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_schema");
  while (query.Step()) {
    rows.emplace(query.Text(0), query.Text(1), query.Text(2), query.Text(3));
  }
  return rows;
}

// The rows of the schema this build makes, with every index it may add
// later, and those of an older schema's pictures table, which an index keeps
// until its next run migrates it, and of the words' table the indexes made
// before keep: made once, in databases in memory.
const std::set<SchemaRow>& OurSchemaRows() {
  static const std::set<SchemaRow> rows = [] {
    Database db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    AddMatchReader(db);
    AddIndexWordList(db);
    CreateSchema(db);
    MakePictureIndex(db);
    std::set<SchemaRow> ours = SchemaRows(db);
    Database older(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    older.Exec(kKeyedPicturesTable);
    older.Exec(WordsTable(kOlderWordsDetail));
    ours.merge(SchemaRows(older));
    return ours;
  }();
  return rows;
}

// The words' table of an older schema differs only in its options, which
// FTS5 alone reads.
bool IsWordsTable(const SchemaRow& row) {
  const auto& [type, name, table, sql] = row;
  return type == "table" && name == "object_words" &&
         sql.rfind("CREATE VIRTUAL TABLE object_words USING fts5(", 0) == 0;
}

// Refuses an index whose schema holds anything this build (or an older one)
// does not make: a trigger, a view (one named like a table would answer a
// search with whatever it likes, a recursive one would never end), a table
// or an index of its own, or one of ours with other columns. What is missing
// (an index a stopped run had not made again) is no harm.
void CheckSchemaIsOurs(Database& db, const std::string& path) {
  const std::set<SchemaRow>& ours = OurSchemaRows();
  for (const SchemaRow& row : SchemaRows(db)) {
    if (ours.count(row) != 0 || IsWordsTable(row)) continue;
    throw UnusableIndex(path + " is not a vellmora index (" + std::get<0>(row) + " " +
                        std::get<1>(row) + " is not one of vellmora's)");
  }
}

// Whether the connection reads the file: a reader of an index in WAL mode
// makes the index's shared-memory file beside it, which a folder or disk
// that cannot be written refuses.
bool OpensAsItIs(Database& db) {
  try {
    db.QueryInt("PRAGMA schema_version");
    return true;
  } catch (const SqliteError& e) {
    const int code = e.code() & 0xFF;
    if (code == SQLITE_CANTOPEN || code == SQLITE_READONLY) return false;
    throw;
  }
}

// The URI by which SQLite reads the file at `path` as one that nothing
// changes, needing no shared memory: for an index that cannot be written
// and has no log beside it, which then no run can change either.
std::string ImmutableUri(const std::string& path) {
  return FileUri(path) + "?immutable=1";
}

namespace {

// How long a connection waits for another's lock before it gives up.
constexpr int kBusyMs = 10000;

// The page size of a new index: a first index of 100,000 files writes its
// 600 MB in a quarter as many pages as with SQLite's 4 KiB, and takes a
// tenth less time; a search of one word reads a few larger pages, 0.4 ms
// more.
constexpr int kPageSize = 16384;

// A writer's cache of 1 MiB: a run's writes are as quick as with SQLite's
// 2 MiB, and the memory of a run over a large collection then stays near
// that of a small one.
constexpr int kWriterCacheKiB = 1024;

// The cache of a first run that journals in place: a quarter second's
// batch of writes (about 24 MiB on 100,000 files) fits in it, so that the
// run takes the file to itself only to commit, not whenever its cache is
// full, and readers wait no longer than a commit.
constexpr int kInPlaceCacheKiB = 48 * 1024;

void SetCache(Database& db, int kib) {
  db.Exec("PRAGMA cache_size = -" + std::to_string(kib));
}

// SQLite's count of the memory it holds, which takes one lock of the whole
// process for every allocation, turned off before SQLite starts: the web
// app's threads waited on that lock. Nothing here reads the count. When
// SQLite has started already (a test that opened a database first), the
// call is refused and the count stays on.
void StopMemoryCount() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

std::unique_ptr<Database> Connect(const std::string& path, OpenMode mode, bool created) {
  StopMemoryCount();
  const int flags = mode == OpenMode::kRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  // A connection is used by one thread at a time (the web app's pool lends
  // each to one request), so SQLite need not lock it on every call: in the
  // web app's threads those locks were a third of a broad search's time.
  auto db =
      std::make_unique<Database>(path, flags | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, kBusyMs);
  RunNothingOfTheFile(db->handle());
  if (mode == OpenMode::kRead && !OpensAsItIs(*db) && !HasLog(path)) {
    db = std::make_unique<Database>(
        ImmutableUri(path), flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
        kBusyMs);
    RunNothingOfTheFile(db->handle());
  }
  if (created) {
    // The id goes into the file itself before the switch to WAL: a run
    // killed before its first checkpoint would otherwise leave the id in the
    // log alone, and the next run, which reads the file's header, would take
    // the file for another program's database. The page size before it,
    // while the file is empty (an index keeps the size it was made with).
    db->Exec("PRAGMA page_size = " + std::to_string(kPageSize));
    db->Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  }
  if (mode != OpenMode::kRead) {
    db->Exec("PRAGMA journal_mode = WAL");
    db->Exec("PRAGMA synchronous = NORMAL");
    SetCache(*db, kWriterCacheKiB);
  }
  db->Exec("PRAGMA foreign_keys = ON");
  AddMatchReader(*db);
  AddIndexWordList(*db);
  return db;
}

void CheckNotNewer(const std::string& path, int version) {
  if (version > kSchemaVersion) {
    throw UnusableIndex(path + " is an index of a newer vellmora (schema " +
                        std::to_string(version) + "; this one reads " +
                        std::to_string(kSchemaVersion) + ")");
  }
}

// The schema version of the index at `path`, read before a rebuild
// replaces it; 0 when it cannot be read (a damaged index is replaced).
int SchemaVersionOf(const std::string& path) {
  try {
    return static_cast<int>(Connect(path, OpenMode::kRead, false)->QueryInt("PRAGMA user_version"));
  } catch (const SqliteError&) {
    return 0;
  }
}

std::unique_ptr<Database> OpenChecked(const std::string& path, OpenMode mode) {
  const bool existed = Exists(path);
  bool created = false;
  if (!existed) {
    if (mode == OpenMode::kRead) {
      throw UnusableIndex("no index at " + path + " (vellmora index PATH... makes one)");
    }
    CreateEmptyFile(path);
    created = true;
  } else {
    CheckIsIndex(path);
    if (mode == OpenMode::kRebuild) {
      CheckNotNewer(path, SchemaVersionOf(path));
      RemoveIndexFiles(path);
      CreateEmptyFile(path);
      created = true;
    }
  }

  std::unique_ptr<Database> db = Connect(path, mode, created);
  const int version = static_cast<int>(db->QueryInt("PRAGMA user_version"));
  CheckNotNewer(path, version);
  if (!created) CheckSchemaIsOurs(*db, path);
  if (version == 0) {
    if (mode == OpenMode::kRead) {
      throw UnusableIndex("no index at " + path + " yet (vellmora index PATH... makes one)");
    }
    CreateSchema(*db);
  } else if (version < kSchemaVersion && mode != OpenMode::kRead) {
    Migrate(*db, version);
  }
  return db;
}

}  // namespace

IndexResult<std::unique_ptr<Database>> OpenIndex(const std::string& path, OpenMode mode) {
  try {
    return OpenChecked(path, mode);
  } catch (const UnusableIndex& e) {
    return IndexFailure{IndexFault::kUnusable, e.what()};
  } catch (const SqliteError& e) {
    return IndexFailure{IndexFault::kUnusable, path + " cannot be used as an index: " + e.what()};
  }
}

RunLock::~RunLock() {
  if (fd_ >= 0) CloseLockFile(fd_);
}

IndexResult<RunLock> HoldForRun(const std::string& path) {
  try {
    // A file that is no index gets no lock file beside it.
    if (Exists(path)) CheckIsIndex(path);
    MakeFolders(PathFromText(path).parent_path());
  } catch (const UnusableIndex& e) {
    return IndexFailure{IndexFault::kUnusable, e.what()};
  }
  const std::string name = path + "-lock";
  const int fd = OpenLockFile(name);
  if (fd < 0) return RunLock();
  const Locking locking = TryLock(fd);
  if (locking == Locking::kHeld) return RunLock(fd);
  CloseLockFile(fd);
  if (locking == Locking::kHeldElsewhere) {
    return IndexFailure{IndexFault::kBusy,
                        "another run is updating " + path + "; try again when it has ended"};
  }
  return RunLock();
}

void MakePictureIndex(Database& db) {
  db.Exec("CREATE INDEX IF NOT EXISTS objects_by_picture ON objects(picture_hash)");
}

void DropFileRowsIndex(Database& db) {
  db.Exec("DROP INDEX IF EXISTS objects_by_file");
}

void MakeFileRowsIndex(Database& db) {
  db.Exec(ObjectStatement(ObjectSql::kFileRowsIndex));
}

void DropNameIndex(Database& db) {
  db.Exec("DROP INDEX IF EXISTS objects_by_name");
}

void MakeNameIndex(Database& db) {
  db.Exec(kNameIndex);
}

namespace {

// FTS5's default, as its documentation gives it.
constexpr int kWordMerges = 4;

// The segments a level of the full-text index holds before FTS5 merges them
// whatever the merging setting (its default is 16).
constexpr int kWordSegmentsPerLevel = 64;

}  // namespace

void PauseWordMerges(Database& db) {
  db.Exec("INSERT INTO object_words(object_words, rank) VALUES('automerge', 0)");
  Statement bound(db, "INSERT INTO object_words(object_words, rank) VALUES('crisismerge', ?)");
  bound.Bind(1, kWordSegmentsPerLevel);
  bound.Run();
}

void ResumeWordMerges(Database& db) {
  // Written only where a run paused it: the setting lives in the index.
  Statement paused(db, "SELECT 1 FROM object_words_config WHERE k = 'automerge' AND v = 0");
  if (!paused.Step()) return;
  paused.Reset();
  Statement resume(db, "INSERT INTO object_words(object_words, rank) VALUES('automerge', ?)");
  resume.Bind(1, kWordMerges);
  resume.Run();
}

bool JournalInPlace(Database& db) {
  // Tried without waiting: a reader waiting for it would wait for the
  // whole run.
  sqlite3_busy_timeout(db.handle(), 0);
  bool in_place = false;
  try {
    in_place = db.QueryText("PRAGMA journal_mode = TRUNCATE") == "truncate";
  } catch (const SqliteError& e) {
    if ((e.code() & 0xFF) != SQLITE_BUSY) throw;
  }
  sqlite3_busy_timeout(db.handle(), kBusyMs);
  if (!in_place) return false;
  db.Exec("PRAGMA synchronous = FULL");
  SetCache(db, kInPlaceCacheKiB);
  return true;
}

void SmallWriterCache(Database& db) {
  SetCache(db, kWriterCacheKiB);
}

void JournalInLog(Database& db) {
  db.Exec("PRAGMA synchronous = NORMAL");
  try {
    db.Exec("PRAGMA journal_mode = WAL");
  } catch (const SqliteError& e) {
    // A reader that held the file past the wait: the run's writes are all
    // committed, and the next writer's open goes back to the log.
    if ((e.code() & 0xFF) != SQLITE_BUSY) throw;
  }
}

void DropDigestIndexes(Database& db) {
  db.Exec("DROP INDEX IF EXISTS files_by_content; DROP INDEX IF EXISTS pictures_by_hash;");
}

void MakeDigestIndexes(Database& db) {
  db.Exec(kDigestIndexes);
}

namespace {

bool IndexIsDamaged(Database& db) {
  try {
    return db.QueryText("PRAGMA quick_check(1)") != "ok";
  } catch (const SqliteError&) {
    return true;
  }
}

}  // namespace

IndexFailure FailureOf(const SqliteError& error, const std::string& path, Database* db) {
  const int code = error.code() & 0xFF;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || (db && IndexIsDamaged(*db))) {
    return {IndexFault::kUnusable, path + " is damaged: " + error.what()};
  }
  const IndexFault fault =
      code == SQLITE_BUSY || code == SQLITE_LOCKED ? IndexFault::kBusy : IndexFault::kWriteFailed;
  return {fault, "cannot write " + path + ": " + error.what()};
}

std::string DefaultIndexPath() {
  // A cache: the index is made again from the files. On Windows the local
  // application data, which is not roamed to other machines (the index is
  // large).
  const std::string folder = ProgramUserFolder(UserFolder::kCache);
  if (folder.empty()) return {};
  return TextOfPath(PathFromText(folder) / "index.sqlite");
}

}  // namespace vellmora::index
