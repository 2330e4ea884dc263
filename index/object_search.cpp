#include "index/object_search.hpp"

#include "base/case_fold.hpp"
#include "reader/resources.hpp"

namespace vellmora::index {

namespace {

// The objects that match, listed with their file and picture or counted:
// the filters, and the words' clause only when there are words.
constexpr const char* kListed =
    "SELECT f.path, o.idx, o.name, o.object_id, o.offset, o.catalog_id, o.catalog_index, "
    "o.thumb_index, o.picture, o.price, o.room_flags, o.type_flags, o.room, o.type, "
    "o.catalog_name, o.catalog_desc, o.picture_hash, p.width, p.height "
    "FROM objects o JOIN files f ON f.id = o.file_id "
    "LEFT JOIN pictures p ON p.hash = o.picture_hash ";
constexpr const char* kCounted = "SELECT count(*) FROM objects o ";
constexpr const char* kFilters =
    "WHERE (?2 IS NULL OR (?2 = 0 AND o.room_flags = 0) OR (o.room_flags & ?2) <> 0) "
    "AND (?3 IS NULL OR (?3 = 0 AND o.type_flags = 0) OR (o.type_flags & ?3) <> 0) "
    "AND (?6 IS NULL OR o.file_id = ?6) ";
constexpr const char* kWords =
    "AND o.id IN (SELECT rowid FROM object_words WHERE object_words MATCH ?1) ";

// The statement for an order, with or without words: chosen from fixed
// pieces, never built from the user's text. Without words there is no
// full-text clause at all, and with words the clause stands alone, so that
// SQLite drives the search from the full-text index instead of testing every
// object.
std::string Statement(SortOrder sort, bool words) {
  std::string sql = std::string(kListed) + kFilters + (words ? kWords : "");
  switch (sort) {
    case SortOrder::kPrice:
      return sql + "ORDER BY o.price, o.name COLLATE NOCASE, f.path, o.idx LIMIT ?4 OFFSET ?5";
    case SortOrder::kFile:
      return sql + "ORDER BY f.path, o.idx LIMIT ?4 OFFSET ?5";
    case SortOrder::kName:
      break;
  }
  return sql + "ORDER BY o.name COLLATE NOCASE, f.path, o.idx LIMIT ?4 OFFSET ?5";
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

// Binds the words' query (when there are words), the room, the type and the file.
void BindFilters(SQLite::Statement& s, const ObjectQuery& query, const std::string& words) {
  if (!words.empty()) s.bind(1, words);
  BindBit(s, 2, query.room);
  BindBit(s, 3, query.type);
  if (query.file_id) s.bind(6, *query.file_id);
}

}  // namespace

std::string FtsQuery(const std::vector<std::string>& words) {
  std::string query;
  for (const std::string& arg : words) {
    size_t at = 0;
    while (at < arg.size()) {
      const size_t start = arg.find_first_not_of(" \t\r\n\f\v", at);
      if (start == std::string::npos) break;
      size_t end = arg.find_first_of(" \t\r\n\f\v", start);
      if (end == std::string::npos) end = arg.size();
      if (!query.empty()) query += ' ';
      query += '"';
      for (size_t i = start; i < end; ++i) {
        if (arg[i] == '"') query += '"';
        query += arg[i];
      }
      query += "\"*";
      at = end;
    }
  }
  return query;
}

void FindObjects(SQLite::Database& db, const ObjectQuery& query,
                 const std::function<void(const FoundObject&)>& found) {
  const std::string words = FtsQuery(query.words);
  SQLite::Statement s(db, Statement(query.sort, !words.empty()));
  BindFilters(s, query, words);
  s.bind(4, query.limit < 0 ? int64_t{-1} : query.limit);
  s.bind(5, query.offset < 0 ? int64_t{0} : query.offset);
  while (s.executeStep()) found(RowToObject(s));
}

int64_t CountObjects(SQLite::Database& db, const ObjectQuery& query) {
  const std::string words = FtsQuery(query.words);
  SQLite::Statement s(db, std::string(kCounted) + kFilters + (words.empty() ? "" : kWords));
  BindFilters(s, query, words);
  s.executeStep();
  return s.getColumn(0).getInt64();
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
