#pragma once

// The objects of the index that match a search: words matched as word
// prefixes in any letter case by the full-text index, a room and a type,
// in one of three orders (object_query.hpp). The user's words reach SQLite
// only as a bound parameter, each quoted as one FTS5 string, so no
// character in them is ever read as query syntax. Every call gives an
// IndexResult: a read that fails is its failure, never an exception.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/sha256.hpp"
#include "index/index_result.hpp"
#include "index/indexed_file.hpp"
#include "index/object_query.hpp"
#include "index/sqlite.hpp"
#include "reader/object_file.hpp"

namespace vellmora::index {

struct FoundObject {
  std::string path;
  FileStamp stamp;  // the file's, as the index read it
  ObjectEntry object;
  std::optional<Sha256Digest> thumbnail;  // the digest of the picture shown, when there is one
  int width = 0;                          // the thumbnail's size
  int height = 0;
};

// Calls `found` for each match in order. One search at a time on a
// connection: a search of many matches registers the function by which its
// statement tests them, and takes it away when it ends.
IndexResult<Done> FindObjects(Database& db, const ObjectQuery& query,
                              const std::function<void(const FoundObject&)>& found);

// The same, and how many objects match in all, whatever the query's limit
// and offset: a page and its total, from one look-up of the words.
IndexResult<int64_t> FindAndCountObjects(Database& db, const ObjectQuery& query,
                                         const std::function<void(const FoundObject&)>& found);

// Whether the files of matches stand on the disk as the index read them
// (StandsAsIndexed), each file asked once: a match whose file is gone or
// has changed since is no object anyone can open there.
class FilesAsIndexed {
 public:
  bool Unchanged(const FoundObject& found);

 private:
  std::unordered_map<std::string, bool> unchanged_;  // by path
};

// A file as the index holds it, for listing.
struct ListedFile {
  int64_t id = 0;
  std::string path;
  std::string status;  // OutcomeName of how it was read
  std::string error;   // the system's reason when it could not be opened
};

// Calls `listed` for every file of the index, in path order.
IndexResult<Done> ForEachFile(Database& db, const std::function<void(const ListedFile&)>& listed);

// The PNG file of the picture with this hash; empty when the index has none.
IndexResult<std::vector<uint8_t>> PicturePng(Database& db, const Sha256Digest& hash);

}  // namespace vellmora::index
