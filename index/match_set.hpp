#pragma once

// The ids of the objects that a search's words match, read from the
// full-text index into a set of bits: a broad search's page walks the
// objects in order and tests each against the set, and the count is its
// size. Within the library: ReadMatches throws SqliteError, which the
// search calls (object_search.hpp) give their callers as an IndexResult.

#include <cstdint>
#include <string>
#include <vector>

#include "index/sqlite.hpp"

namespace vellmora::index {

class MatchSet {
 public:
  // Adds `id`; false, leaving the set, for an id too high to keep one for
  // (a set of more than 32 MB).
  bool Add(int64_t id);
  bool Has(int64_t id) const;
  int64_t size() const { return count_; }

 private:
  std::vector<uint64_t> bits_;
  int64_t count_ = 0;
};

// Makes, on the connection, the full-text function by which ReadMatches
// walks the lists of a query's words. Once for each connection.
void AddMatchReader(Database& db);

// How ReadMatches reads a query's matches.
enum class MatchRead {
  kRows,  // a row for each match, as SQLite gives them
  // Each of the query's phrases walked in the full-text index, their
  // matches put together: for a query of phrases joined by OR whose lists
  // the index holds as they are (a one-letter prefix, exact words).
  kWalkPhrases,
};

// Reads into `set` the matches of the FTS5 query; false, with the set read
// part way, when an id is too high to keep one.
bool ReadMatches(Database& db, const std::string& query, MatchRead read, MatchSet& set);

}  // namespace vellmora::index
