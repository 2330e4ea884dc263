#include "index/object_search.hpp"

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
  return "SELECT f.path, " + ObjectColumns("o.") + ", p.width, p.height ";
}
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
std::string SearchSql(const ObjectQuery& query, Matches matches) {
  const std::string where =
      std::string(kFilters) + (query.file_id ? kOfFile : "") + WordsClause(matches);
  const std::string order = OrderBy(query.sort);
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
  ObjectRow row = ReadObjectRow(s, 1);
  found.object = std::move(row.object);
  found.thumbnail = row.thumbnail;
  if (found.thumbnail) {
    const int size_at = 1 + ObjectColumnCount();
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
  void Bind(Statement& statement) const;

  Database& db_;
  ObjectQuery query_;
  std::string words_;
  Matches matches_ = Matches::kAll;
  MatchSet matched_;
  bool all_matches_read_ = false;  // matched_ and its count are whole
};

ObjectSearch::ObjectSearch(Database& db, const ObjectQuery& query) : db_(db), query_(query) {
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

void ObjectSearch::Bind(Statement& s) const {
  if (matches_ == Matches::kFew) s.Bind(1, words_);
  BindBit(s, 2, query_.room);
  BindBit(s, 3, query_.type);
  if (query_.file_id) s.Bind(6, *query_.file_id);
}

void ObjectSearch::ForEach(const std::function<void(const FoundObject&)>& found) {
  Statement s(db_, SearchSql(query_, matches_));
  Bind(s);
  if (query_.limit >= 0) s.Bind(4, query_.limit);
  s.Bind(5, query_.offset < 0 ? int64_t{0} : query_.offset);
  while (s.Step()) found(RowToObject(s));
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
  Statement s(db_, std::string(kCounted) + kFilters + (query_.file_id ? kOfFile : "") +
                       WordsClause(matches_));
  Bind(s);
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
