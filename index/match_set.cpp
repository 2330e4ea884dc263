#include "index/match_set.hpp"

#include "index/fts5.hpp"
#include "index/sqlite.hpp"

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
bool ReadRows(Statement& statement, MatchSet& set) {
  while (statement.Step()) {
    if (!set.Add(statement.Int(0))) return false;
  }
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

void AddMatchReader(Database& db) {
  fts5_api* api = Fts5Api(db);
  if (api->xCreateFunction(api, kReadWord, nullptr, ReadWord, nullptr) != SQLITE_OK) {
    throw SqliteError(db.handle());
  }
}

bool ReadMatches(Database& db, const std::string& query, MatchRead read, MatchSet& set) {
  // A list the index holds as it is, walked inside the full-text index, is
  // read three times quicker than a row for each match (a million matches:
  // 33 ms against 105). A prefix that the index answers by merging lists
  // is walked slower than read (450 ms against 300 for a million); its
  // rows are read one by one.
  const bool walk = read == MatchRead::kWalkPhrases;
  Statement statement(db, walk ? "SELECT vellmora_read_word(object_words, ?2) FROM object_words "
                                 "WHERE object_words MATCH ?1 LIMIT 1"
                               : "SELECT rowid FROM object_words WHERE object_words MATCH ?1");
  statement.Bind(1, query);
  if (!walk) return ReadRows(statement, set);
  statement.BindPointer(2, &set, kSetPointer);
  if (!statement.Step()) return true;  // no match
  return statement.Int(0) == 1;
}

}  // namespace vellmora::index
