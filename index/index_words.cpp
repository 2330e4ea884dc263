#include "index/index_words.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

namespace vellmora::index {

namespace {

// In the connection's own temporary schema, which no index file can define
// or replace. A row's counts are read with it, which costs a pass over the
// list of each word in the range: as much as reading the word's matches
// once more.
constexpr const char* kWordList =
    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.vellmora_words "
    "USING fts5vocab(main, object_words, row)";

// The byte 0xF5 appears in no UTF-8 text, so every text that begins with
// `prefix` sorts before `prefix` followed by it, and no word equals that
// bound, which fts5vocab may read as "at most".
constexpr char kPastUtf8 = '\xF5';

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

}  // namespace

void AddIndexWordList(sqlite3* handle) {
  if (sqlite3_exec(handle, kWordList, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
}

std::optional<IndexWords> IndexWordsBeginning(sqlite3* handle, const std::string& prefix,
                                              size_t most) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(handle,
                         "SELECT term, doc FROM temp.vellmora_words WHERE term >= ?1 AND term < ?2 "
                         "LIMIT ?3",
                         -1, &prepared, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
  const Statement statement(prepared, sqlite3_finalize);
  const std::string past = prefix + kPastUtf8;
  if (sqlite3_bind_text(prepared, 1, prefix.data(), static_cast<int>(prefix.size()),
                        SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_bind_text(prepared, 2, past.data(), static_cast<int>(past.size()), SQLITE_STATIC) !=
          SQLITE_OK ||
      sqlite3_bind_int64(prepared, 3, static_cast<sqlite3_int64>(most) + 1) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
  IndexWords found;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, 0));
    std::string word(text == nullptr ? "" : text,
                     static_cast<size_t>(sqlite3_column_bytes(prepared, 0)));
    if (!word.starts_with(prefix)) continue;  // a bound that fts5vocab read loosely
    if (found.words.size() == most) return std::nullopt;
    found.words.push_back(std::move(word));
    found.holders += sqlite3_column_int64(prepared, 1);
  }
  if (stepped != SQLITE_DONE) throw SQLite::Exception(handle, stepped);
  return found;
}

}  // namespace vellmora::index
