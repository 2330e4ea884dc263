#include "index/fts5.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

namespace vellmora::index {

// Handed out by the fts5() function through a bound pointer.
fts5_api* Fts5Api(sqlite3* handle) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &prepared, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
  fts5_api* api = nullptr;
  sqlite3_bind_pointer(prepared, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(prepared);
  if (api == nullptr || api->iVersion < 2) {
    throw SQLite::Exception("this SQLite has no full-text search (FTS5)");
  }
  return api;
}

}  // namespace vellmora::index
