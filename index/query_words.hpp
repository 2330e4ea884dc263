#pragma once

// The words of a search as its full-text query matches them. Within the
// library: these calls throw SqliteError, which the search calls
// (object_search.hpp) give their callers as an IndexResult.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "index/sqlite.hpp"

namespace vellmora::index {

// The words of a search: `args` split at white space and then by the
// index's tokenizer, so that "oak-chair" is the words oak and chair, as
// the index keeps them (folded). A piece of no letters or digits gives an
// empty word.
std::vector<std::string> SearchWords(Database& db, const std::vector<std::string>& args);

// A word of a search as its query matches it: as a word prefix, or as the
// words of the index that begin with it.
struct QueryWord {
  std::string word;
  std::vector<std::string> index_words;  // empty: matched as a prefix
  int64_t holders = 0;                   // of the index words, as IndexWords counts them
};

// A word that more words of the index begin with than this is matched as a
// prefix: the query stays short, and so does the look-up of the words,
// which reads each one's list.
inline constexpr size_t kMostIndexWords = 64;

// The words of a search as their query is to match them: a word of more
// than one letter as the words of the index that begin with it, when there
// are some and not many (FTS5 would merge their lists to match the prefix);
// a word of one letter, which the index keeps a list for, as a prefix.
std::vector<QueryWord> QueryWords(Database& db, const std::vector<std::string>& words);

// The FTS5 query that matches every word of `words`: each one quoted FTS5
// string, quotes doubled inside, as a prefix ("oak"*) or as the words of
// the index it stands for ("oak" OR "oaken"). An empty word is passed over
// beside others and alone matches nothing. Empty when there are no words.
std::string FtsQuery(const std::vector<QueryWord>& words);

// Whether the word is one letter (one character of UTF-8).
bool OneLetter(const std::string& word);

}  // namespace vellmora::index
