#pragma once

// The collection index's database: an SQLite file in WAL mode, so that
// readers (`find`, `duplicates`, the web app) read while `index` writes.
// Opening checks that the file is an index of this program and of a schema
// it knows, and creates a new one where there is no file. Every statement
// takes its values as bound parameters.

#include <memory>
#include <string>
#include <utility>

#include "index/index_result.hpp"
#include "index/sqlite.hpp"

namespace vellmora::index {

// The schema this build writes. Every change of what an index keeps steps it
// up by one, with a migration from the version before (index_database.cpp):
// a write brings an index of an older version up to this one, step by step;
// one of a newer version is not touched.
inline constexpr int kSchemaVersion = 4;

enum class OpenMode {
  kRead,     // an existing index, read only
  kWrite,    // an existing index, or a new one where there is no file
  kRebuild,  // a new index, replacing an index (and only one of a schema this build knows) there
};

// Opens the index at `path`; for writing, an index of an older schema is
// migrated to this build's first (for reading, it is read as it is: each
// schema so far reads as its successor does). Fails (kUnusable, with a message for the
// user) when the file is no SQLite database, is damaged, is an SQLite
// database of another program, or holds a schema newer than this build's;
// or, when reading, when there is no index there.
IndexResult<std::unique_ptr<Database>> OpenIndex(const std::string& path, OpenMode mode);

// Holds the index at `path` for one run that writes it, until destroyed:
// a second run at the same time is refused (kBusy, saying so) instead of
// writing between the first one's transactions, or making a new index's
// tables beside the first one's. The lock is on a file beside the index
// (`path`-lock; none is made beside a file that is no index), which a
// rebuild does not replace. Where that file cannot be made (a folder that
// cannot be written), nothing is held: no run can write the index there
// either, and opening it says why.
class RunLock {
 public:
  explicit RunLock(int fd = -1) : fd_(fd) {}
  RunLock(RunLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  RunLock& operator=(RunLock&&) = delete;
  ~RunLock();

 private:
  int fd_;
};
IndexResult<RunLock> HoldForRun(const std::string& path);

// Makes the index of which objects show each picture, unless the index has
// it: a run that replaces or takes out a file's entry finds by it the
// pictures that no object shows any more. A run makes it at its end, in one
// sorted pass (a first index inserts nothing in it one object at a time);
// a run that replaces an entry of an index without it (one made before it,
// or by a run that was stopped) makes it first.
void MakePictureIndex(Database& db);

// The index of each file's objects, in their order. A run that starts on
// an index of no files drops it and makes it again at its end, as the name
// index: meanwhile it knows the objects of each file it wrote by their ids,
// which it gives them in order. Any other run makes it first where it is
// missing (after a first run that was stopped).
void DropFileRowsIndex(Database& db);
void MakeFileRowsIndex(Database& db);

// The index of objects by name. A run that starts on an index of no files
// drops it and makes it again once its rows are in: one sorted pass instead
// of an insert per object at a random place of a B-tree many times larger
// than the cache, which was a fifth of a first index's time on 20,000
// files. Searches read an index without it (sorting instead), and a run
// that stopped before making it again leaves it to the next run.
void DropNameIndex(Database& db);
void MakeNameIndex(Database& db);

// The merging of the full-text index's segments as it is written. FTS5
// writes each transaction's words as a new segment and, by default, merges
// a little of its segments at every one; a first run, which writes every
// word of the collection, leaves its segments unmerged but for FTS5's own
// bound on their number per level (crisismerge), which made it a twentieth
// quicker on 100,000 files with searches as quick after. It also raises that
// bound from 16 to 64 segments, which a first run of 100,000 files then
// never reaches: a twelfth quicker again, with searches as quick. The bound
// stays the index's: lowered again, the next run's first write merged every
// segment of the first run at once (a second more on 100,000 files), where
// the merging turned back on merges them a little at each later run. A run's
// end turns the merging back on (after a stopped first run, the next run's
// end).
void PauseWordMerges(Database& db);
void ResumeWordMerges(Database& db);

// How a run journals what it writes. A connection opened to write keeps a
// log (WAL), whose readers never wait for the writer. A first run adds
// nearly every page it writes at the end of the file, which a rollback
// journal need not copy at all, where the log has each page written twice
// (into the log, then read back and written into the file at each
// checkpoint): JournalInPlace switches such a run to a rollback journal,
// each commit synced in full, with a cache that holds a batch's writes so
// that readers wait for commits only; a first index of 100,000 files is an
// eighth quicker. It is tried without waiting and refused (false) while
// another connection has the index open, such as the web app's, whose
// readers then keep the log. Outside a transaction; SmallWriterCache gives
// the cache back before the run's indexes are made (their sorts are quicker
// with the small one), and JournalInLog, outside a transaction too, goes
// back to the log at the run's end (after a stopped run, the next writer's
// open does).
bool JournalInPlace(Database& db);
void SmallWriterCache(Database& db);
void JournalInLog(Database& db);

// The indexes by digest: of files by their content's (by which a file with
// the bytes of one indexed already takes its rows), and of pictures by
// their pixels' (which keeps each picture once). As with the name index, a
// run that starts on an index of no files drops them and makes them at its
// end, in one sorted pass: their keys are random, and inserted one file at
// a time each touched a page of its own in B-trees many times larger than
// the cache, which made a first index cost more per file the larger the
// collection. Meanwhile that run knows the digests it stored (StoredKeys).
// Any other run makes them first where they are missing (after a first run
// that was stopped); until then, a search reads the pictures without them.
void DropDigestIndexes(Database& db);
void MakeDigestIndexes(Database& db);

// The failure that an SQLite error of a statement on the index at `path`
// stands for: a damaged index or one that is no index is unusable (told by
// SQLite's code, or, after a statement failed, by its quick integrity
// check), a locked one busy, and anything else (a full disk, a failing
// device) a write that failed. `db` may be null when opening failed.
IndexFailure FailureOf(const SqliteError& error, const std::string& path, Database* db);

// The index's default place: $XDG_CACHE_HOME/vellmora/index.sqlite, or
// ~/.cache/vellmora/index.sqlite; empty when neither variable is set. On
// Windows %LOCALAPPDATA%\vellmora\index.sqlite (the known folder, not the
// variable); empty when the system gives no such folder.
std::string DefaultIndexPath();

// The default place as the user is told it, and why there is none when
// DefaultIndexPath is empty.
#ifdef _WIN32
inline constexpr const char* kDefaultIndexPlace = "%LOCALAPPDATA%\\vellmora\\index.sqlite";
inline constexpr const char* kNoDefaultIndexPlace =
    "and the system gives no local application data folder";
#else
inline constexpr const char* kDefaultIndexPlace =
    "$XDG_CACHE_HOME/vellmora/index.sqlite, or ~/.cache/vellmora/index.sqlite";
inline constexpr const char* kNoDefaultIndexPlace = "and neither XDG_CACHE_HOME nor HOME is set";
#endif

}  // namespace vellmora::index
