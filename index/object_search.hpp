#pragma once

// The objects of the index that match a search: words matched as word
// prefixes in any letter case by the full-text index, a room and a type,
// in one of three orders. The user's words reach SQLite only as a bound
// parameter, each quoted as one FTS5 string, so no character in them is
// ever read as query syntax.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "index/match_set.hpp"
#include "reader/object_file.hpp"

namespace vellmora::index {

enum class SortOrder { kName, kPrice, kFile };

struct ObjectQuery {
  std::vector<std::string> words;
  // A room or type bit that the object's byte must have; 0 for objects
  // whose byte has no bit set; nullopt for any.
  std::optional<uint8_t> room;
  std::optional<uint8_t> type;
  SortOrder sort = SortOrder::kName;
  int64_t limit = -1;  // -1: every match
  int64_t offset = 0;
  std::optional<int64_t> file_id;  // only the objects of this file
};

struct FoundObject {
  std::string path;
  ObjectEntry object;
  std::optional<Sha256Digest> picture;  // the thumbnail shown, when there is one
  int width = 0;
  int height = 0;
};

// The words of a search: `args` split at white space and then by the
// index's tokenizer, so that "oak-chair" is the words oak and chair, as
// the index keeps them (folded). A piece of no letters or digits gives an
// empty word.
std::vector<std::string> SearchWords(SQLite::Database& db, const std::vector<std::string>& args);

// A word of a search as its query matches it: as a word prefix, or as the
// words of the index that begin with it.
struct QueryWord {
  std::string word;
  std::vector<std::string> index_words;  // empty: matched as a prefix
  int64_t holders = 0;                   // of the index words, as IndexWords counts them
};

// A word that more words of the index begin with than this is matched as a
// prefix: the query stays short, and so does the look-up of the words,
// which reads each one's list.
inline constexpr size_t kMostIndexWords = 64;

// The words of a search as their query is to match them: a word of more
// than one letter as the words of the index that begin with it, when there
// are some and not many (FTS5 would merge their lists to match the prefix);
// a word of one letter, which the index keeps a list for, as a prefix.
std::vector<QueryWord> QueryWords(SQLite::Database& db, const std::vector<std::string>& words);

// The FTS5 query that matches every word of `words`: each one quoted FTS5
// string, quotes doubled inside, as a prefix ("oak"*) or as the words of
// the index it stands for ("oak" OR "oaken"). An empty word is passed over
// beside others and alone matches nothing. Empty when there are no words.
std::string FtsQuery(const std::vector<QueryWord>& words);

// A search of the index: the words are looked up once, and then the
// matches and their count are read. One search at a time on a connection:
// a search of many matches registers the function by which its statement
// tests them, and takes it away when it ends.
class ObjectSearch {
 public:
  ObjectSearch(SQLite::Database& db, const ObjectQuery& query);
  ~ObjectSearch();
  ObjectSearch(const ObjectSearch&) = delete;
  ObjectSearch& operator=(const ObjectSearch&) = delete;

  // Calls `found` for each match in order.
  void ForEach(const std::function<void(const FoundObject&)>& found);
  // How many objects match, whatever the query's limit and offset.
  int64_t Count();

  // What the words leave: every object (no words), few matches, read from
  // the full-text index and sorted, or many, read into a set by which the
  // objects are walked in order.
  enum class Matches { kAll, kFew, kMany };

 private:
  void Bind(SQLite::Statement& statement) const;

  SQLite::Database& db_;
  ObjectQuery query_;
  std::string words_;
  Matches matches_ = Matches::kAll;
  MatchSet matched_;
  bool all_matches_read_ = false;  // matched_ and its count are whole
};

// Calls `found` for each match in order.
void FindObjects(SQLite::Database& db, const ObjectQuery& query,
                 const std::function<void(const FoundObject&)>& found);

// How many objects match, whatever the query's limit and offset.
int64_t CountObjects(SQLite::Database& db, const ObjectQuery& query);

// A file as the index holds it, for listing.
struct ListedFile {
  int64_t id = 0;
  std::string path;
  std::string status;  // OutcomeName of how it was read
  std::string error;   // the system's reason when it could not be opened
};

// Calls `listed` for every file of the index, in path order.
void ForEachFile(SQLite::Database& db, const std::function<void(const ListedFile&)>& listed);

// The PNG file of the picture with this hash; empty when the index has none.
std::vector<uint8_t> PicturePng(SQLite::Database& db, const Sha256Digest& hash);

// The room or type bit whose text is `name` (any letter case), 0 for the
// text of no bit; nullopt for a name that is neither.
std::optional<uint8_t> RoomBitNamed(const std::string& name);
std::optional<uint8_t> TypeBitNamed(const std::string& name);

}  // namespace vellmora::index
