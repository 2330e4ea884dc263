#pragma once

// The collection index's database: an SQLite file in WAL mode, so that
// readers (`find`, `duplicates`, the web app) read while `index` writes.
// Opening checks that the file is an index of this program and of a schema
// it knows, and creates a new one where there is no file. Every statement
// takes its values as bound parameters.

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vellmora::index {

// The schema this build writes and reads. An index of an older schema is
// rebuilt (the files are read again); one of a newer schema is not touched.
inline constexpr int kSchemaVersion = 1;

// Why an index cannot be used, with the text the tool shows for it.
class IndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class OpenMode {
  kRead,     // an existing index, read only
  kWrite,    // an existing index, or a new one where there is no file
  kRebuild,  // a new index, replacing an index (and only an index) there
};

// What opening did beyond opening, for the tool to say.
struct OpenNotes {
  bool created = false;
  bool rebuilt_old_schema = false;  // an older schema's index was started afresh
};

// Opens the index at `path`; for writing, an index of this schema made
// with another form of the words' table is given this build's (once). Throws IndexError
// with a message for the user when the file is no SQLite database, is
// damaged, is an SQLite database of another program, or holds a schema
// newer than this build's; or, when reading, when there is no index there.
std::unique_ptr<SQLite::Database> OpenIndex(const std::string& path, OpenMode mode,
                                            OpenNotes* notes = nullptr);

// Makes the index of which objects show each picture, unless the index has
// it: a run that replaces or takes out a file's entry finds by it the
// pictures that no object shows any more. A run makes it at its end, in one
// sorted pass (a first index inserts nothing in it one object at a time);
// a run that replaces an entry of an index without it (one made before it,
// or by a run that was stopped) makes it first.
void MakePictureIndex(SQLite::Database& db);

// The index of objects by name. A run that starts on an index of no files
// drops it and makes it again once its rows are in: one sorted pass instead
// of an insert per object at a random place of a B-tree many times larger
// than the cache, which was a fifth of a first index's time on 20,000
// files. Searches read an index without it (sorting instead), and a run
// that stopped before making it again leaves it to the next run.
void DropNameIndex(SQLite::Database& db);
void MakeNameIndex(SQLite::Database& db);

// Whether the index fails SQLite's quick integrity check: for telling, after
// a statement failed, a damaged index from a write that failed.
bool IndexIsDamaged(SQLite::Database& db);

// The index's default place: $XDG_CACHE_HOME/vellmora/index.sqlite, or
// ~/.cache/vellmora/index.sqlite. Empty when neither variable is set.
std::string DefaultIndexPath();

}  // namespace vellmora::index
