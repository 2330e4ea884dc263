#pragma once

// The ids of the objects that a search's words match, read from the
// full-text index into a set of bits: a broad search's page walks the
// objects in order and tests each against the set, and the count is its
// size.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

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
// reads the matches of one letter. Once for each connection.
void AddMatchReader(sqlite3* handle);

// Reads into `set` the matches of the FTS5 query; false, with the set read
// part way, when an id is too high to keep one. `one_letter`: the query is
// one word of one letter, whose matches the index holds as one list.
bool ReadMatches(sqlite3* handle, const std::string& query, bool one_letter, MatchSet& set);

}  // namespace vellmora::index
