#pragma once

// Text split into words as the full-text index splits it, by the index's
// own tokenizer: a search's words are then the index's words exactly,
// whatever letters, digits and marks the text holds.

#include <string>
#include <string_view>
#include <vector>

#include "index/sqlite.hpp"

namespace vellmora::index {

// The tokenizer of the words' table, with its arguments: words are runs of
// letters and digits, folded to lower case and without their accents.
inline constexpr const char* kWordsTokenizer = "unicode61 remove_diacritics 2";

// The words' tokenizer of one connection. Throws SqliteError when the
// connection's SQLite has no FTS5.
class WordSplitter {
 public:
  explicit WordSplitter(Database& db);
  ~WordSplitter();
  WordSplitter(const WordSplitter&) = delete;
  WordSplitter& operator=(const WordSplitter&) = delete;

  // The words of `text`, folded as the index keeps them.
  std::vector<std::string> Split(std::string_view text);

 private:
  void (*delete_)(Fts5Tokenizer*) = nullptr;
  int (*tokenize_)(Fts5Tokenizer*, void*, int, const char*, int,
                   int (*)(void*, int, const char*, int, int, int)) = nullptr;
  Fts5Tokenizer* tokenizer_ = nullptr;
};

}  // namespace vellmora::index
