#include "index/object_search.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "index/match_set.hpp"
#include "index/object_row.hpp"
#include "index/query_words.hpp"
#include "index/read_guard.hpp"

namespace vellmora::index {

namespace {

// What the words leave: every object (no words), few matches, read from
// the full-text index and sorted, or many, read into a set by which the
// objects are walked in order.
enum class Matches { kAll, kFew, kMany };

// The objects that match, listed with their file and picture or counted:
// the filters, and the words' clause only when there are words.
std::string Columns() {
  return "SELECT f.path, f.size, f.mtime_ns, f.device, f.inode, " + ObjectColumns("o.") +
         ", p.width, p.height ";
}
constexpr int kObjectColumnsAt = 5;
constexpr const char* kDetails =
    "JOIN files f ON f.id = o.file_id LEFT JOIN pictures p ON p.hash = o.picture_hash ";
constexpr const char* kCounted = "SELECT count(*) FROM objects o ";
constexpr const char* kCountedAll = "SELECT count(*) FROM objects";
constexpr const char* kFilters =
    "WHERE (?2 IS NULL OR (?2 = 0 AND o.room_flags = 0) OR (?2 <> 0 AND (o.room_flags & ?2) = ?2)) "
    "AND (?3 IS NULL OR (?3 = 0 AND o.type_flags = 0) OR (?3 <> 0 AND (o.type_flags & ?3) = ?3)) ";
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

// The best matches first: the objects whose names start with the search's
// words, in any letter case (?7 and ?8 bound those names: NamesStartingBelow),
// then the others, each part in name order. Each part is a walk of the name
// index of its own (a range of it, and the rest), so that a page of a broad
// search still stops after the page; one statement ranking every match
// had SQLite sort them all (a tenth of a second for 21,000 objects, against
// 5 ms).
enum class Part { kEvery, kNameStarts, kOthers };

const char* PartClause(Part part) {
  switch (part) {
    case Part::kNameStarts:
      return "AND o.name COLLATE NOCASE >= ?7 AND o.name COLLATE NOCASE < ?8 ";
    case Part::kOthers:
      return "AND (o.name COLLATE NOCASE < ?7 OR o.name COLLATE NOCASE >= ?8) ";
    case Part::kEvery:
      break;
  }
  return "";
}

// The order of a search without words, or by another key than the match:
// the first key from its other end when descending, ties as usual.
std::string OrderBy(SortOrder sort, bool descending) {
  const char* direction = descending ? " DESC" : "";
  switch (sort) {
    case SortOrder::kPrice:
      return std::string("ORDER BY o.price") + direction +
             ", o.name COLLATE NOCASE, f.path, o.idx ";
    case SortOrder::kFile:
      return std::string("ORDER BY f.path") + direction + ", o.idx ";
    case SortOrder::kName:
    case SortOrder::kMatch:
      break;
  }
  return std::string("ORDER BY o.name COLLATE NOCASE") + direction + ", f.path, o.idx ";
}

// The words as a name holds them: split at white space, joined by one space.
std::string NameWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    size_t at = 0;
    while (at < word.size()) {
      const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
      while (at < word.size() && space(word[at])) ++at;
      size_t end = at;
      while (end < word.size() && !space(word[end])) ++end;
      if (end > at) joined += (joined.empty() ? "" : " ") + word.substr(at, end - at);
      at = end;
    }
  }
  return joined;
}

// The text above every name that starts with `words` and below every
// other name above them, as SQLite's NOCASE compares names: ASCII capitals
// as small letters, then byte by byte. Nullopt when no text is above them.
std::optional<std::string> NamesStartingBelow(std::string words) {
  for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!words.empty()) {
    auto last = static_cast<unsigned char>(words.back());
    if (last != 0xFF) {
      ++last;
      // NOCASE sees no capitals: the text after '@' is '['.
      if (last == 'A') last = '[';
      words.back() = static_cast<char>(last);
      return words;
    }
    words.pop_back();
  }
  return std::nullopt;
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

bool BestMatchesFirst(const ObjectQuery& query, Matches matches) {
  return query.sort == SortOrder::kMatch && matches != Matches::kAll;
}

std::string Where(const ObjectQuery& query, Matches matches, Part part) {
  return std::string(kFilters) + (query.file_id ? kOfFile : "") + WordsClause(matches) +
         PartClause(part);
}

// The statement for a search: chosen from fixed pieces, never built from
// the user's text. A page (a limit) first finds the ids of its objects,
// sorted by the objects and their paths alone, and then their details:
// joining every match's picture before sorting was most of the cost of a
// page of a broad search.
std::string SearchSql(const ObjectQuery& query, Matches matches, Part part) {
  const std::string where = Where(query, matches, part);
  // Each part of the best matches is in name order.
  const std::string order = part == Part::kEvery ? OrderBy(query.sort, query.descending)
                                                 : OrderBy(SortOrder::kName, false);
  if (query.limit < 0) {
    return Columns() + "FROM objects o " + kDetails + where + order + "LIMIT -1 OFFSET ?5";
  }
  return Columns() + "FROM (SELECT o.id AS id FROM objects o JOIN files f ON f.id = o.file_id " +
         where + order + "LIMIT ?4 OFFSET ?5) page JOIN objects o ON o.id = page.id " + kDetails +
         order;
}

void BindBit(Statement& s, int at, const std::optional<uint8_t>& bit) {
  if (bit) {
    s.Bind(at, *bit);
  } else {
    s.BindNull(at);
  }
}

// vellmora_matched(id): whether the object `id` is in the match set of the
// search that registered the function.
void Matched(sqlite3_context* context, int, sqlite3_value** args) {
  const auto* set = static_cast<const MatchSet*>(sqlite3_user_data(context));
  sqlite3_result_int(context, set->Has(sqlite3_value_int64(args[0])) ? 1 : 0);
}

// A match from its row of the search's statement: the path, the object's
// row (object_row.hpp), and the thumbnail's size.
FoundObject RowToObject(const Statement& s) {
  FoundObject found;
  found.path = s.Text(0);
  found.stamp = {s.Int(1), s.Int(2), s.Int(3), s.Int(4)};
  ObjectRow row = ReadObjectRow(s, kObjectColumnsAt);
  found.object = std::move(row.object);
  found.thumbnail = row.thumbnail;
  if (found.thumbnail) {
    const int size_at = kObjectColumnsAt + ObjectColumnCount();
    found.width = static_cast<int>(s.Int(size_at));
    found.height = static_cast<int>(s.Int(size_at + 1));
  }
  return found;
}

// A search of the index: the words are looked up once, and then the
// matches and their count are read. Throws SqliteError; the public
// calls below give that as their result's failure.
class ObjectSearch {
 public:
  ObjectSearch(Database& db, const ObjectQuery& query);
  ~ObjectSearch();
  ObjectSearch(const ObjectSearch&) = delete;
  ObjectSearch& operator=(const ObjectSearch&) = delete;

  // Calls `found` for each match in order.
  void ForEach(const std::function<void(const FoundObject&)>& found);
  // How many objects match, whatever the query's limit and offset.
  int64_t Count();

 private:
  void Bind(Statement& statement, Part part) const;
  // Calls `found` for the matches of `part` from `offset` on, at most
  // `limit` of them (-1: all); how many there were.
  int64_t ReadPart(Part part, int64_t offset, int64_t limit,
                   const std::function<void(const FoundObject&)>& found);
  int64_t CountPart(Part part);

  Database& db_;
  ObjectQuery query_;
  std::string words_;
  // The words as names hold them, and the text above the names that start
  // with them (none: every text above them is a blob).
  std::string name_words_;
  std::optional<std::string> names_below_;
  Matches matches_ = Matches::kAll;
  MatchSet matched_;
  bool all_matches_read_ = false;  // matched_ and its count are whole
};

ObjectSearch::ObjectSearch(Database& db, const ObjectQuery& query)
    : db_(db),
      query_(query),
      name_words_(NameWords(query.words)),
      names_below_(NamesStartingBelow(name_words_)) {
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
  all_matches_read_ =
      ReadMatches(db_, words_, lists ? MatchRead::kWalkPhrases : MatchRead::kRows, matched_);
  matches_ =
      all_matches_read_ && matched_.size() > kManyMatchesFrom ? Matches::kMany : Matches::kFew;
  if (matches_ != Matches::kMany) return;
  // Direct only: no view or trigger of the database file can call it.
  if (sqlite3_create_function_v2(db_.handle(), kMatchedFunction, 1,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, &matched_,
                                 Matched, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SqliteError(db_.handle());
  }
}

ObjectSearch::~ObjectSearch() {
  if (matches_ != Matches::kMany) return;
  sqlite3_create_function_v2(db_.handle(), kMatchedFunction, 1, SQLITE_UTF8, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
}

void ObjectSearch::Bind(Statement& s, Part part) const {
  if (matches_ == Matches::kFew) s.Bind(1, words_);
  BindBit(s, 2, query_.room);
  BindBit(s, 3, query_.type);
  if (query_.file_id) s.Bind(6, *query_.file_id);
  if (part == Part::kEvery) return;
  s.Bind(7, name_words_);
  if (names_below_) {
    s.Bind(8, *names_below_);
  } else {
    static constexpr uint8_t kNoBytes[1] = {};
    // A blob of no bytes (a pointer, or SQLite binds NULL): SQLite puts every
    // blob above every text.
    s.BindBlob(8, std::span<const uint8_t>(kNoBytes, 0));
  }
}

int64_t ObjectSearch::ReadPart(Part part, int64_t offset, int64_t limit,
                               const std::function<void(const FoundObject&)>& found) {
  ObjectQuery page = query_;
  page.offset = offset;
  page.limit = limit;
  Statement s(db_, SearchSql(page, matches_, part));
  Bind(s, part);
  if (limit >= 0) s.Bind(4, limit);
  s.Bind(5, offset);
  int64_t read = 0;
  for (; s.Step(); ++read) found(RowToObject(s));
  return read;
}

int64_t ObjectSearch::CountPart(Part part) {
  Statement s(db_, std::string(kCounted) + Where(query_, matches_, part));
  Bind(s, part);
  s.Step();
  return s.Int(0);
}

void ObjectSearch::ForEach(const std::function<void(const FoundObject&)>& found) {
  const int64_t offset = std::max<int64_t>(query_.offset, 0);
  if (!BestMatchesFirst(query_, matches_)) {
    ReadPart(Part::kEvery, offset, query_.limit, found);
    return;
  }
  // The names that start with the words, then the others (from the other
  // end: the others first).
  const Part first = query_.descending ? Part::kOthers : Part::kNameStarts;
  const Part second = query_.descending ? Part::kNameStarts : Part::kOthers;
  const int64_t read = ReadPart(first, offset, query_.limit, found);
  if (query_.limit >= 0 && read >= query_.limit) return;
  // The page runs past the first part's end: where that end is, counted
  // only when the page starts past it.
  const int64_t first_count = read > 0 || offset == 0 ? offset + read : CountPart(first);
  ReadPart(second, offset - std::min(offset, first_count),
           query_.limit < 0 ? -1 : query_.limit - read, found);
}

int64_t ObjectSearch::Count() {
  const bool filtered = query_.room || query_.type || query_.file_id;
  // The words' matches were counted as they were read.
  if (all_matches_read_ && !filtered) return matched_.size();
  if (matches_ == Matches::kAll && !filtered) {
    // Without a WHERE clause SQLite counts the rows of the smallest index
    // instead of testing every object: what the app asks when it opens.
    return db_.QueryInt(kCountedAll);
  }
  Statement s(db_, std::string(kCounted) + Where(query_, matches_, Part::kEvery));
  Bind(s, Part::kEvery);
  s.Step();
  return s.Int(0);
}

}  // namespace

IndexResult<Done> FindObjects(Database& db, const ObjectQuery& query,
                              const std::function<void(const FoundObject&)>& found) {
  return Guarded<Done>([&] {
    ObjectSearch(db, query).ForEach(found);
    return Done{};
  });
}

IndexResult<int64_t> FindAndCountObjects(Database& db, const ObjectQuery& query,
                                         const std::function<void(const FoundObject&)>& found) {
  return Guarded<int64_t>([&] {
    ObjectSearch search(db, query);
    if (query.limit != 0) search.ForEach(found);
    return search.Count();
  });
}

bool FilesAsIndexed::Unchanged(const FoundObject& found) {
  const auto [known, added] = unchanged_.try_emplace(found.path, false);
  if (added) known->second = StandsAsIndexed(found.path, found.stamp);
  return known->second;
}

IndexResult<Done> ForEachFile(Database& db, const std::function<void(const ListedFile&)>& listed) {
  return Guarded<Done>([&] {
    Statement s(db, "SELECT id, path, status, error FROM files ORDER BY path");
    while (s.Step()) {
      listed({s.Int(0), s.Text(1), s.Text(2), s.IsNull(3) ? std::string() : s.Text(3)});
    }
    return Done{};
  });
}

IndexResult<std::vector<uint8_t>> PicturePng(Database& db, const Sha256Digest& hash) {
  return Guarded<std::vector<uint8_t>>([&] {
    Statement s(db, "SELECT png FROM pictures WHERE hash = ?");
    BindDigest(s, 1, hash);
    if (!s.Step()) return std::vector<uint8_t>();
    const std::span<const uint8_t> png = s.Blob(0);
    return std::vector<uint8_t>(png.begin(), png.end());
  });
}

}  // namespace vellmora::index
