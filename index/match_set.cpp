#include "index/match_set.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "index/fts5.hpp"

namespace vellmora::index {

namespace {

// The highest object id a set takes (a set of 32 MB): an index whose ids
// run higher is searched without one.
constexpr int64_t kMostId = int64_t{1} << 28;

// The FTS5 function vellmora_read_word(object_words, set): called on the
// first match of a query, it adds every match of each of the query's
// phrases to the set, bound as a pointer that SQL text cannot make.
constexpr const char* kReadWord = "vellmora_read_word";
constexpr const char* kSetPointer = "vellmora_match_set";

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement Prepare(sqlite3* handle, const char* sql) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(handle, sql, -1, &prepared, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
  return Statement(prepared, sqlite3_finalize);
}

// Stops the walk (with an error FTS5 passes back) at an id too high.
int AddMatch(const Fts5ExtensionApi* api, Fts5Context* match, void* set) {
  return static_cast<MatchSet*>(set)->Add(api->xRowid(match)) ? SQLITE_OK : SQLITE_RANGE;
}

void ReadWord(const Fts5ExtensionApi* api, Fts5Context* match, sqlite3_context* result, int count,
              sqlite3_value** args) {
  auto* set =
      count == 1 ? static_cast<MatchSet*>(sqlite3_value_pointer(args[0], kSetPointer)) : nullptr;
  if (set == nullptr) {
    sqlite3_result_error(result, "vellmora_read_word: no set", -1);
    return;
  }
  const int phrases = api->xPhraseCount(match);
  for (int phrase = 0; phrase < phrases; ++phrase) {
    const int read = api->xQueryPhrase(match, phrase, set, AddMatch);
    if (read == SQLITE_RANGE) {
      sqlite3_result_int(result, 0);
      return;
    }
    if (read != SQLITE_OK) {
      sqlite3_result_error_code(result, read);
      return;
    }
  }
  sqlite3_result_int(result, 1);
}

// The statement's rows added to the set one by one.
bool ReadRows(sqlite3* handle, sqlite3_stmt* statement, MatchSet& set) {
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    if (!set.Add(sqlite3_column_int64(statement, 0))) return false;
  }
  if (stepped != SQLITE_DONE) throw SQLite::Exception(handle, stepped);
  return true;
}

}  // namespace

bool MatchSet::Add(int64_t id) {
  if (id < 0 || id >= kMostId) return false;
  const auto word = static_cast<size_t>(id >> 6);
  if (word >= bits_.size()) bits_.resize(word + 1);
  const uint64_t bit = uint64_t{1} << (id & 63);
  count_ += (bits_[word] & bit) == 0 ? 1 : 0;
  bits_[word] |= bit;
  return true;
}

bool MatchSet::Has(int64_t id) const {
  const auto word = static_cast<size_t>(id >> 6);
  return id >= 0 && word < bits_.size() && (bits_[word] >> (id & 63) & 1) != 0;
}

void AddMatchReader(sqlite3* handle) {
  fts5_api* api = Fts5Api(handle);
  if (api->xCreateFunction(api, kReadWord, nullptr, ReadWord, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
}

bool ReadMatches(sqlite3* handle, const std::string& query, MatchRead read, MatchSet& set) {
  // A list the index holds as it is, walked inside the full-text index, is
  // read three times quicker than a row for each match (a million matches:
  // 33 ms against 105). A prefix that the index answers by merging lists
  // is walked slower than read (450 ms against 300 for a million); its
  // rows are read through SQLite's own calls: the wrapper's objects for
  // each row's column were a tenth of reading them.
  const bool walk = read == MatchRead::kWalkPhrases;
  const Statement statement =
      Prepare(handle, walk ? "SELECT vellmora_read_word(object_words, ?2) FROM object_words "
                             "WHERE object_words MATCH ?1 LIMIT 1"
                           : "SELECT rowid FROM object_words WHERE object_words MATCH ?1");
  if (sqlite3_bind_text(statement.get(), 1, query.data(), static_cast<int>(query.size()),
                        SQLITE_STATIC) != SQLITE_OK ||
      (walk && sqlite3_bind_pointer(statement.get(), 2, &set, kSetPointer, nullptr) != SQLITE_OK)) {
    throw SQLite::Exception(handle);
  }
  if (!walk) return ReadRows(handle, statement.get(), set);
  const int stepped = sqlite3_step(statement.get());
  if (stepped == SQLITE_DONE) return true;  // no match
  if (stepped != SQLITE_ROW) throw SQLite::Exception(handle, stepped);
  return sqlite3_column_int(statement.get(), 0) == 1;
}

}  // namespace vellmora::index
