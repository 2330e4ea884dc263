#pragma once

// SQLite's full-text search (FTS5) as C++ reaches it: its interface on a
// connection, by which its tokenizers are found and functions added.

#include "index/sqlite.hpp"

namespace vellmora::index {

// FTS5's interface on the connection. Throws SqliteError when the
// connection's SQLite has no FTS5.
fts5_api* Fts5Api(Database& db);

}  // namespace vellmora::index
