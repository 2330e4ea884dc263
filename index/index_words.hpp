#pragma once

// The words of the full-text index that begin with a word of a search. A
// search matches each of its words as a word prefix; FTS5 answers a prefix
// longer than its prefix index by merging the lists of every word that
// begins with it into one list in memory, which took 125 ms of a 155 ms
// search for "ob" on a million objects, although only one word of that
// index began with it. Matched as the words themselves, the same search
// reads their lists as they are. Within the library: these calls throw
// SqliteError, which the search calls (object_search.hpp) give their
// callers as an IndexResult.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index/sqlite.hpp"

namespace vellmora::index {

// Makes, on the connection, the table of the full-text index's words that
// IndexWordsBeginning reads (a temporary fts5vocab table). Once for each
// connection.
void AddIndexWordList(Database& db);

// Words of the full-text index, and how many objects hold them (an object
// that holds two of them counted twice).
struct IndexWords {
  std::vector<std::string> words;
  int64_t holders = 0;
};

// The words of the full-text index that begin with `prefix` (as bytes), in
// byte order; nullopt when there are more than `most`.
std::optional<IndexWords> IndexWordsBeginning(Database& db, const std::string& prefix, size_t most);

}  // namespace vellmora::index
