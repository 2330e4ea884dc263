#include "index/index_words.hpp"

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

}  // namespace

void AddIndexWordList(Database& db) {
  db.Exec(kWordList);
}

std::optional<IndexWords> IndexWordsBeginning(Database& db, const std::string& prefix,
                                              size_t most) {
  Statement select(
      db, "SELECT term, doc FROM temp.vellmora_words WHERE term >= ?1 AND term < ?2 LIMIT ?3");
  select.Bind(1, prefix);
  select.Bind(2, prefix + kPastUtf8);
  select.Bind(3, static_cast<int64_t>(most) + 1);
  IndexWords found;
  while (select.Step()) {
    std::string word = select.Text(0);
    if (!word.starts_with(prefix)) continue;  // a bound that fts5vocab read loosely
    if (found.words.size() == most) return std::nullopt;
    found.words.push_back(std::move(word));
    found.holders += select.Int(1);
  }
  return found;
}

}  // namespace vellmora::index
