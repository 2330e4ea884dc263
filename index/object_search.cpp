#include "index/object_search.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "base/case_fold.hpp"
#include "index/index_words.hpp"
#include "index/match_set.hpp"
#include "index/word_splitter.hpp"
#include "reader/resources.hpp"

namespace vellmora::index {

namespace {

using Matches = ObjectSearch::Matches;

// The objects that match, listed with their file and picture or counted:
// the filters, and the words' clause only when there are words.
constexpr const char* kColumns =
    "SELECT f.path, o.idx, o.name, o.object_id, o.offset, o.catalog_id, o.catalog_index, "
    "o.thumb_index, o.picture, o.price, o.room_flags, o.type_flags, o.room, o.type, "
    "o.catalog_name, o.catalog_desc, o.picture_hash, p.width, p.height ";
constexpr const char* kDetails =
    "JOIN files f ON f.id = o.file_id LEFT JOIN pictures p ON p.hash = o.picture_hash ";
constexpr const char* kCounted = "SELECT count(*) FROM objects o ";
constexpr const char* kCountedAll = "SELECT count(*) FROM objects";
constexpr const char* kFilters =
    "WHERE (?2 IS NULL OR (?2 = 0 AND o.room_flags = 0) OR (o.room_flags & ?2) <> 0) "
    "AND (?3 IS NULL OR (?3 = 0 AND o.type_flags = 0) OR (o.type_flags & ?3) <> 0) ";
// A clause of its own, so that SQLite finds a file's objects by its index.
constexpr const char* kOfFile = "AND o.file_id = ?6 ";
// Few matches: the full-text index gives them and they are sorted.
constexpr const char* kFewMatches =
    "AND o.id IN (SELECT rowid FROM object_words WHERE object_words MATCH ?1) ";
// Many matches: the objects are walked in the order asked and each is
// looked up in the set of matches, so that a page of a broad search stops
// after the page instead of sorting every match.
constexpr const char* kManyMatches = "AND vellmora_matched(o.id) ";

constexpr const char* kMatchedFunction = "vellmora_matched";

// More matches than this and a search walks the objects in order.
constexpr int64_t kManyMatchesFrom = 1000;

std::string OrderBy(SortOrder sort) {
  switch (sort) {
    case SortOrder::kPrice:
      return "ORDER BY o.price, o.name COLLATE NOCASE, f.path, o.idx ";
    case SortOrder::kFile:
      return "ORDER BY f.path, o.idx ";
    case SortOrder::kName:
      break;
  }
  return "ORDER BY o.name COLLATE NOCASE, f.path, o.idx ";
}

const char* WordsClause(Matches matches) {
  switch (matches) {
    case Matches::kFew:
      return kFewMatches;
    case Matches::kMany:
      return kManyMatches;
    case Matches::kAll:
      break;
  }
  return "";
}

// The statement for a search: chosen from fixed pieces, never built from
// the user's text. A page (a limit) first finds the ids of its objects,
// sorted by the objects and their paths alone, and then their details:
// joining every match's picture before sorting was most of the cost of a
// page of a broad search.
std::string Statement(const ObjectQuery& query, Matches matches) {
  const std::string where =
      std::string(kFilters) + (query.file_id ? kOfFile : "") + WordsClause(matches);
  const std::string order = OrderBy(query.sort);
  if (query.limit < 0) {
    return kColumns + std::string("FROM objects o ") + kDetails + where + order +
           "LIMIT -1 OFFSET ?5";
  }
  return kColumns +
         std::string("FROM (SELECT o.id AS id FROM objects o JOIN files f ON f.id = o.file_id ") +
         where + order + "LIMIT ?4 OFFSET ?5) page JOIN objects o ON o.id = page.id " + kDetails +
         order;
}

void BindBit(SQLite::Statement& s, int at, const std::optional<uint8_t>& bit) {
  if (bit) {
    s.bind(at, *bit);
  } else {
    s.bind(at);
  }
}

std::optional<uint8_t> BitNamed(const std::string& name, std::string (*text_for)(uint8_t)) {
  if (SameFolded(name, text_for(0))) return 0;
  for (int bit = 0; bit < 8; ++bit) {
    const auto value = static_cast<uint8_t>(1u << bit);
    if (SameFolded(name, text_for(value))) return value;
  }
  return std::nullopt;
}

// vellmora_matched(id): whether the object `id` is in the match set of the
// search that registered the function.
void Matched(sqlite3_context* context, int, sqlite3_value** args) {
  const auto* set = static_cast<const MatchSet*>(sqlite3_user_data(context));
  sqlite3_result_int(context, set->Has(sqlite3_value_int64(args[0])) ? 1 : 0);
}

// Whether the word is one letter (one character of UTF-8).
bool OneLetter(const std::string& word) {
  return !word.empty() && std::count_if(word.begin(), word.end(), [](char c) {
                            return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
                          }) == 1;
}

FoundObject RowToObject(SQLite::Statement& s) {
  FoundObject found;
  found.path = s.getColumn(0).getString();
  ObjectEntry& o = found.object;
  o.index = s.getColumn(1).getInt();
  o.name = s.getColumn(2).getString();
  o.id = static_cast<int16_t>(s.getColumn(3).getInt());
  o.offset = s.getColumn(4).getInt();
  o.catalog_id = static_cast<int16_t>(s.getColumn(5).getInt());
  o.catalog_index = s.getColumn(6).getInt();
  o.thumb_index = static_cast<int16_t>(s.getColumn(7).getInt());
  o.picture = s.getColumn(8).getInt();
  o.price = static_cast<int16_t>(s.getColumn(9).getInt());
  o.room_flags = static_cast<uint8_t>(s.getColumn(10).getInt());
  o.type_flags = static_cast<uint8_t>(s.getColumn(11).getInt());
  o.room = s.getColumn(12).getString();
  o.type = s.getColumn(13).getString();
  o.catalog_name = s.getColumn(14).getString();
  o.catalog_desc = s.getColumn(15).getString();
  const SQLite::Column hash = s.getColumn(16);
  if (!hash.isNull() && hash.getBytes() == static_cast<int>(Sha256Digest().size())) {
    Sha256Digest digest{};
    const auto* bytes = static_cast<const uint8_t*>(hash.getBlob());
    std::copy(bytes, bytes + digest.size(), digest.begin());
    found.picture = digest;
    found.width = s.getColumn(17).getInt();
    found.height = s.getColumn(18).getInt();
  }
  return found;
}

}  // namespace

std::vector<std::string> SearchWords(SQLite::Database& db, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  if (args.empty()) return words;
  WordSplitter splitter(db.getHandle());
  for (const std::string& arg : args) {
    size_t at = 0;
    while (at < arg.size()) {
      const size_t start = arg.find_first_not_of(" \t\r\n\f\v", at);
      if (start == std::string::npos) break;
      size_t end = arg.find_first_of(" \t\r\n\f\v", start);
      if (end == std::string::npos) end = arg.size();
      std::vector<std::string> split =
          splitter.Split(std::string_view(arg).substr(start, end - start));
      if (split.empty()) split.emplace_back();
      words.insert(words.end(), split.begin(), split.end());
      at = end;
    }
  }
  return words;
}

std::vector<QueryWord> QueryWords(SQLite::Database& db, const std::vector<std::string>& words) {
  std::vector<QueryWord> out;
  for (const std::string& word : words) {
    QueryWord query_word{word, {}, 0};
    if (!word.empty() && !OneLetter(word)) {
      std::optional<IndexWords> found = IndexWordsBeginning(db, word, kMostIndexWords);
      if (found) {
        query_word.index_words = std::move(found->words);
        query_word.holders = found->holders;
      }
    }
    out.push_back(std::move(query_word));
  }
  return out;
}

std::string FtsQuery(const std::vector<QueryWord>& words) {
  const auto quoted = [](const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + '"';
  };
  // Joined by AND: FTS5 takes no group in parentheses beside another word
  // without it.
  std::string query;
  for (const QueryWord& word : words) {
    // The empty word matches nothing alone and is passed over beside
    // others, as a piece of no letters or digits was before it was split.
    if (word.word.empty()) continue;
    if (!query.empty()) query += " AND ";
    if (word.index_words.empty()) {
      query += quoted(word.word) + '*';
    } else if (word.index_words.size() == 1) {
      query += quoted(word.index_words[0]);
    } else {
      query += '(';
      for (size_t k = 0; k < word.index_words.size(); ++k) {
        query += (k == 0 ? "" : " OR ") + quoted(word.index_words[k]);
      }
      query += ')';
    }
  }
  if (query.empty() && !words.empty()) return "\"\"";
  return query;
}

ObjectSearch::ObjectSearch(SQLite::Database& db, const ObjectQuery& query)
    : db_(db), query_(query) {
  const std::vector<QueryWord> words = QueryWords(db, SearchWords(db, query.words));
  words_ = FtsQuery(words);
  if (words_.empty()) return;
  // One word whose lists the index holds as they are, and long: a letter,
  // or the words of the index it stands for when many objects hold them.
  // A walk queries the index once more for each of its words, which only
  // many matches repay.
  const bool lists =
      words.size() == 1 && (OneLetter(words[0].word) ||
                            (!words[0].index_words.empty() && words[0].holders > kManyMatchesFrom));
  all_matches_read_ = ReadMatches(db_.getHandle(), words_,
                                  lists ? MatchRead::kWalkPhrases : MatchRead::kRows, matched_);
  matches_ =
      all_matches_read_ && matched_.size() > kManyMatchesFrom ? Matches::kMany : Matches::kFew;
  if (matches_ != Matches::kMany) return;
  // Direct only: no view or trigger of the database file can call it.
  if (sqlite3_create_function_v2(db_.getHandle(), kMatchedFunction, 1,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, &matched_,
                                 Matched, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(db_.getHandle());
  }
}

ObjectSearch::~ObjectSearch() {
  if (matches_ != Matches::kMany) return;
  sqlite3_create_function_v2(db_.getHandle(), kMatchedFunction, 1, SQLITE_UTF8, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
}

void ObjectSearch::Bind(SQLite::Statement& s) const {
  if (matches_ == Matches::kFew) s.bind(1, words_);
  BindBit(s, 2, query_.room);
  BindBit(s, 3, query_.type);
  if (query_.file_id) s.bind(6, *query_.file_id);
}

void ObjectSearch::ForEach(const std::function<void(const FoundObject&)>& found) {
  SQLite::Statement s(db_, Statement(query_, matches_));
  Bind(s);
  if (query_.limit >= 0) s.bind(4, query_.limit);
  s.bind(5, query_.offset < 0 ? int64_t{0} : query_.offset);
  while (s.executeStep()) found(RowToObject(s));
}

int64_t ObjectSearch::Count() {
  const bool filtered = query_.room || query_.type || query_.file_id;
  // The words' matches were counted as they were read.
  if (all_matches_read_ && !filtered) return matched_.size();
  if (matches_ == Matches::kAll && !filtered) {
    // Without a WHERE clause SQLite counts the rows of the smallest index
    // instead of testing every object: what the app asks when it opens.
    return db_.execAndGet(kCountedAll).getInt64();
  }
  SQLite::Statement s(db_, std::string(kCounted) + kFilters + (query_.file_id ? kOfFile : "") +
                               WordsClause(matches_));
  Bind(s);
  s.executeStep();
  return s.getColumn(0).getInt64();
}

void FindObjects(SQLite::Database& db, const ObjectQuery& query,
                 const std::function<void(const FoundObject&)>& found) {
  ObjectSearch(db, query).ForEach(found);
}

int64_t CountObjects(SQLite::Database& db, const ObjectQuery& query) {
  return ObjectSearch(db, query).Count();
}

void ForEachFile(SQLite::Database& db, const std::function<void(const ListedFile&)>& listed) {
  SQLite::Statement s(db, "SELECT id, path, status, error FROM files ORDER BY path");
  while (s.executeStep()) {
    const SQLite::Column error = s.getColumn(3);
    listed({s.getColumn(0).getInt64(), s.getColumn(1).getString(), s.getColumn(2).getString(),
            error.isNull() ? std::string() : error.getString()});
  }
}

std::vector<uint8_t> PicturePng(SQLite::Database& db, const Sha256Digest& hash) {
  SQLite::Statement s(db, "SELECT png FROM pictures WHERE hash = ?");
  s.bind(1, hash.data(), static_cast<int>(hash.size()));
  if (!s.executeStep()) return {};
  const SQLite::Column png = s.getColumn(0);
  const auto* bytes = static_cast<const uint8_t*>(png.getBlob());
  return std::vector<uint8_t>(bytes, bytes + png.getBytes());
}

std::optional<uint8_t> RoomBitNamed(const std::string& name) {
  return BitNamed(name, RoomTextFor);
}

std::optional<uint8_t> TypeBitNamed(const std::string& name) {
  return BitNamed(name, TypeTextFor);
}

}  // namespace vellmora::index
