#include "index/fts5.hpp"

namespace vellmora::index {

// Handed out by the fts5() function through a bound pointer.
fts5_api* Fts5Api(Database& db) {
  fts5_api* api = nullptr;
  Statement statement(db, "SELECT fts5(?1)");
  statement.BindPointer(1, static_cast<void*>(&api), "fts5_api_ptr");
  statement.Step();
  if (api == nullptr || api->iVersion < 2) {
    throw SqliteError("this SQLite has no full-text search (FTS5)");
  }
  return api;
}

}  // namespace vellmora::index
