#pragma once

// SQLite's full-text search (FTS5) as C++ reaches it: its interface on a
// connection, by which its tokenizers are found and functions added.

#include <sqlite3.h>

namespace vellmora::index {

// FTS5's interface on the connection. Throws SQLite::Exception when the
// connection's SQLite has no FTS5.
fts5_api* Fts5Api(sqlite3* handle);

}  // namespace vellmora::index
