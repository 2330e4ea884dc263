#pragma once

// An object's row of the index, mapped once. One list in object_row.cpp
// names each column of the objects table beside the member that fills it;
// the table's definition, the statements that write, copy and read the
// rows, and the binding and reading of a row are all made from that list,
// so that a field of an object is added in one place and is bound and read
// at the same position everywhere.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/sha256.hpp"
#include "index/sqlite.hpp"
#include "reader/object_file.hpp"

namespace vellmora::index {

// What an object's row holds beside its id and its file's id.
struct ObjectRow {
  ObjectEntry object;
  std::optional<Sha256Digest> thumbnail;  // the digest of the picture it shows
};

// How many columns an object's row has beside its id and its file's id.
int ObjectColumnCount();

// Those columns, in their order, joined by ", ", each after `table`
// ("o." gives "o.idx, o.name, ...").
std::string ObjectColumns(std::string_view table = "");

// Binds the columns of the row of `object` and `thumbnail` (an ObjectRow's
// members) to the parameters from `first` on, in order, their texts and
// digest held as `held` says.
void BindObjectRow(Statement& statement, int first, const ObjectEntry& object,
                   const std::optional<Sha256Digest>& thumbnail, Bytes held);

// The texts of an object that the full-text table holds, then its file's
// path, in the order of its columns (kAddWordsRow's parameters after the
// id).
inline constexpr size_t kWordTexts = 4;
using ObjectWordTexts = std::array<std::string_view, kWordTexts>;
// Those of `object` in `path`, where they lie in them.
ObjectWordTexts ObjectWords(const ObjectEntry& object, const std::string& path);
// Reads an object's row from the result columns from `first` (0-based) on,
// in order.
ObjectRow ReadObjectRow(const Statement& statement, int first);
// Whether `row` holds, column for column, what `object` and `thumbnail`
// would be stored as.
bool SameObjectRow(const ObjectRow& row, const ObjectEntry& object,
                   const std::optional<Sha256Digest>& thumbnail);

// The statements over the objects table and its full-text index, each made
// from the row's map. The full-text table keeps no copy of its texts, so a
// file's words are taken out with the same values they were added with.
enum class ObjectSql {
  kCreateTable,    // the objects table and the index of a file's rows
  kFileRowsIndex,  // that index, unless the index has it
  kInsert,         // one row: the file's id as ?1, the columns from ?2 on
  kCopyFile,       // the rows of file ?2 copied as rows of file ?1
  kCopyIds,        // the rows of ids ?2 to ?3 (not included) copied as rows of file ?1
  kFileRows,       // the columns of the rows of file ?1, in order
  kFileWords,      // the full-text row of each object of file ?1: its id, texts and path
  kIdsWords,       // those of the objects of ids ?1 to ?2 (not included)
  kAddWordsRow,    // one such row (from ?1 on) into the full-text table
  kDropWordsRow,   // that row taken out again, before its object goes
  kAddEveryWords,  // the full-text rows of every object, into a new table
};
std::string ObjectStatement(ObjectSql which);

// The columns of the full-text table, as its definition names them: the
// object's texts, then its file's path.
std::string WordColumns();

// A digest as a blob parameter, and read back from a column; nullopt for
// NULL or for a blob of another length.
void BindDigest(Statement& statement, int at, const Sha256Digest& digest,
                Bytes held = Bytes::kCopied);
std::optional<Sha256Digest> ReadDigest(const Statement& statement, int column);

}  // namespace vellmora::index
