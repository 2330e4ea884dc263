#include "index/object_row.hpp"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <variant>

namespace vellmora::index {

namespace {

// The map: calls visit(column, member) for each column of an object's row
// after its id and file, in the table's order. `Row` has the members of
// ObjectRow; the column's SQL type follows from the member's type.
template <typename Row, typename Visit>
void ForEachColumn(Row& row, Visit&& visit) {
  // A const Row gives the visitor const members and a mutable one gives members it can fill, so
  // the same list serves both binding and reading.
  auto& o = row.object;
  visit("idx", o.index);
  visit("name", o.name);
  visit("object_id", o.id);
  visit("offset", o.offset);
  visit("catalog_id", o.catalog_id);
  visit("catalog_index", o.catalog_index);
  visit("thumb_index", o.thumb_index);
  visit("picture", o.picture);
  visit("price", o.price);
  visit("room_flags", o.room_flags);
  visit("type_flags", o.type_flags);
  visit("room", o.room);
  visit("type", o.type);
  visit("catalog_name", o.catalog_name);
  visit("catalog_desc", o.catalog_desc);
  visit("picture_hash", row.thumbnail);
}

// The texts of an object that the full-text index holds, as the map names
// their columns; the file's path follows them.
constexpr const char* kWordColumns[] = {"name", "catalog_name", "catalog_desc"};
static_assert(std::size(kWordColumns) + 1 == kWordTexts);

// The static_assert stops the build at a member of another type. Such a type needs a branch here
// and overloads of Bind and Read below.
template <typename T>
const char* SqlType() {
  if constexpr (std::is_integral_v<T>) {
    return "INTEGER NOT NULL";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "TEXT NOT NULL";
  } else {
    static_assert(std::is_same_v<T, std::optional<Sha256Digest>>);
    return "BLOB";
  }
}

void Bind(Statement& s, int at, std::integral auto value, Bytes) {
  s.Bind(at, static_cast<int64_t>(value));
}

void Bind(Statement& s, int at, const std::string& text, Bytes held) {
  s.Bind(at, text, held);
}

void Bind(Statement& s, int at, const std::optional<Sha256Digest>& digest, Bytes held) {
  if (digest) {
    BindDigest(s, at, *digest, held);
  } else {
    s.BindNull(at);
  }
}

template <std::integral T>
void Read(const Statement& s, int column, T& value) {
  // Narrows without a range check: it relies on the column holding a value that Bind widened from
  // the same member type.
  value = static_cast<T>(s.Int(column));
}

void Read(const Statement& s, int column, std::string& text) {
  text = s.Text(column);
}

void Read(const Statement& s, int column, std::optional<Sha256Digest>& digest) {
  digest = ReadDigest(s, column);
}

// The index of each file's rows in their order, which the table's
// definition makes and a first run makes again at its end (SQLite keeps
// its text without "IF NOT EXISTS": the schema is the same either way).
std::string FileRowsIndex() {
  return "CREATE INDEX IF NOT EXISTS objects_by_file ON objects(file_id, idx)";
}

std::string CreateTable() {
  std::string columns;
  const ObjectRow row;
  ForEachColumn(row, [&](const char* column, const auto& member) {
    columns += std::string(",\n  ") + column + " " + SqlType<std::decay_t<decltype(member)>>();
  });
  return "CREATE TABLE objects(\n"
         "  id INTEGER PRIMARY KEY,\n"
         "  file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE" +
         columns + "\n);\n" + FileRowsIndex() + ";\n";
}

std::string Placeholders(int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += k == 0 ? "?" : ", ?";
  return out;
}

// Each object's full-text row (its id, its texts, its file's path), as the
// full-text table's columns take it after the rowid. The texts are columns
// of text: ObjectWords takes no other kind.
std::string WordsSelect() {
  std::string texts;
  for (const char* column : kWordColumns) texts += std::string("o.") + column + ", ";
  return "SELECT o.id, " + texts + "f.path FROM objects o JOIN files f ON f.id = o.file_id";
}

// One object's full-text row from parameters, added or taken out with the
// values it was added with: its id as ?1, then its texts and its file's path. A statement of one
// row of values, unlike one of INSERT ... SELECT, opens no savepoint, and FTS5 writes its pending
// words out as a new segment at every savepoint: one segment for each file, which the index then
// merged again and again as it grew.
std::string WordsRow(bool add) {
  const int columns = static_cast<int>(std::size(kWordColumns)) + 1;
  return std::string("INSERT INTO object_words(") + (add ? "" : "object_words, ") + "rowid, " +
         WordColumns() + ") VALUES(" + (add ? "" : "'delete', ") + "?1, " + Placeholders(columns) +
         ")";
}

}  // namespace

int ObjectColumnCount() {
  static const int count = [] {
    int columns = 0;
    const ObjectRow row;
    ForEachColumn(row, [&](const char*, const auto&) { ++columns; });
    return columns;
  }();
  return count;
}

std::string ObjectColumns(std::string_view table) {
  std::string out;
  const ObjectRow row;
  ForEachColumn(row, [&](const char* column, const auto&) {
    if (!out.empty()) out += ", ";
    out.append(table).append(column);
  });
  return out;
}

void BindObjectRow(Statement& statement, int first, const ObjectEntry& object,
                   const std::optional<Sha256Digest>& thumbnail, Bytes held) {
  // The row's members where they are, not copied into an ObjectRow.
  const struct {
    const ObjectEntry& object;
    const std::optional<Sha256Digest>& thumbnail;
  } row{object, thumbnail};
  int at = first;
  ForEachColumn(row, [&](const char*, const auto& member) { Bind(statement, at++, member, held); });
}

ObjectWordTexts ObjectWords(const ObjectEntry& object, const std::string& path) {
  // Where each column of the map goes among the texts (or nowhere), found
  // once by the columns' names: an object's texts are then taken without a
  // comparison of names for each.
  static const std::vector<int> slot_of_column = [] {
    std::vector<int> slots;
    const ObjectRow row;
    ForEachColumn(row, [&](const char* column, const auto&) {
      const auto* found =
          std::find_if(std::begin(kWordColumns), std::end(kWordColumns),
                       [&](const char* word) { return std::string_view(column) == word; });
      slots.push_back(found == std::end(kWordColumns)
                          ? -1
                          : static_cast<int>(found - std::begin(kWordColumns)));
    });
    return slots;
  }();
  const struct {
    const ObjectEntry& object;
    const std::optional<Sha256Digest> thumbnail;
  } row{object, std::nullopt};
  ObjectWordTexts texts;
  size_t column = 0;
  ForEachColumn(row, [&](const char*, const auto& member) {
    const int slot = slot_of_column[column++];
    if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::string>) {
      if (slot >= 0) texts[static_cast<size_t>(slot)] = member;
    }
  });
  texts.back() = path;
  return texts;
}

namespace {

// The value of each column of a row as it is stored, in order.
using ColumnValue = std::variant<int64_t, std::string_view, std::optional<Sha256Digest>>;

template <typename Row>
std::vector<ColumnValue> ColumnValues(const Row& row) {
  std::vector<ColumnValue> values;
  ForEachColumn(row, [&](const char*, const auto& member) {
    using T = std::decay_t<decltype(member)>;
    if constexpr (std::is_integral_v<T>) {
      values.emplace_back(static_cast<int64_t>(member));
    } else if constexpr (std::is_same_v<T, std::string>) {
      values.emplace_back(std::string_view(member));
    } else {
      values.emplace_back(member);
    }
  });
  return values;
}

}  // namespace

bool SameObjectRow(const ObjectRow& row, const ObjectEntry& object,
                   const std::optional<Sha256Digest>& thumbnail) {
  const struct {
    const ObjectEntry& object;
    const std::optional<Sha256Digest>& thumbnail;
  } given{object, thumbnail};
  return ColumnValues(row) == ColumnValues(given);
}

// Result columns count from 0, while the parameters of BindObjectRow count from 1. The search
// reads from column 5, and the 16 columns of the map put the picture's width at 21.
ObjectRow ReadObjectRow(const Statement& statement, int first) {
  ObjectRow row;
  int at = first;
  ForEachColumn(row, [&](const char*, auto& member) { Read(statement, at++, member); });
  return row;
}

std::string ObjectStatement(ObjectSql which) {
  switch (which) {
    case ObjectSql::kCreateTable:
      return CreateTable();
    case ObjectSql::kInsert:
      return "INSERT INTO objects(file_id, " + ObjectColumns() + ") VALUES(?, " +
             Placeholders(ObjectColumnCount()) + ")";
    case ObjectSql::kFileRowsIndex:
      return FileRowsIndex();
    case ObjectSql::kCopyIds:
      return "INSERT INTO objects(file_id, " + ObjectColumns() + ") SELECT ?1, " + ObjectColumns() +
             " FROM objects WHERE id >= ?2 AND id < ?3 ORDER BY id";
    case ObjectSql::kCopyFile:
      return "INSERT INTO objects(file_id, " + ObjectColumns() + ") SELECT ?1, " + ObjectColumns() +
             " FROM objects WHERE file_id = ?2 ORDER BY idx";
    case ObjectSql::kFileRows:
      return "SELECT " + ObjectColumns() + " FROM objects WHERE file_id = ?1 ORDER BY idx";
    case ObjectSql::kFileWords:
      return WordsSelect() + " WHERE o.file_id = ?1";
    case ObjectSql::kIdsWords:
      return WordsSelect() + " WHERE o.id >= ?1 AND o.id < ?2 ORDER BY o.id";
    case ObjectSql::kAddWordsRow:
      return WordsRow(true);
    case ObjectSql::kDropWordsRow:
      return WordsRow(false);
    case ObjectSql::kAddEveryWords:
      return "INSERT INTO object_words(rowid, " + WordColumns() + ") " + WordsSelect();
  }
  return {};
}

std::string WordColumns() {
  std::string out;
  for (const char* column : kWordColumns) out += std::string(column) + ", ";
  return out + "path";
}

void BindDigest(Statement& statement, int at, const Sha256Digest& digest, Bytes held) {
  statement.BindBlob(at, digest, held);
}

std::optional<Sha256Digest> ReadDigest(const Statement& statement, int column) {
  Sha256Digest digest{};
  if (statement.IsNull(column)) return std::nullopt;
  const std::span<const uint8_t> bytes = statement.Blob(column);
  // Checked before the copy, which would overrun the digest with a longer blob and leave it part
  // filled with a shorter one.
  if (bytes.size() != digest.size()) return std::nullopt;
  std::copy(bytes.begin(), bytes.end(), digest.begin());
  return digest;
}

}  // namespace vellmora::index
