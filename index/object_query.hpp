#pragma once

// A search of the index's objects, and the one reading of a search as its
// user writes it: the words, a room and a type by their names, an order by
// its name, and a page as an offset and a limit. `vellmora find` and the
// web app's API both read their searches here, so that the two take the
// same names and numbers and refuse the same texts; each says a refusal in
// its own words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellmora::index {

// The orders of a search's matches. kMatch, the default, puts the best
// matches of the words first: the objects whose name is the words, then
// those whose name starts with them, then the rest, each part by name;
// without words it is kName.
enum class SortOrder { kName, kPrice, kFile, kMatch };

// The names of the orders, in SortOrder's order. A name with kDescending
// before it is that order from its other end.
inline constexpr std::array<std::string_view, 4> kSortNames = {"name", "price", "file", "match"};
inline constexpr char kDescending = '-';

struct ObjectQuery {
  std::vector<std::string> words;
  // The room or type bits that the object's byte must all have; 0 for
  // objects whose byte has no bit set; nullopt for any.
  std::optional<uint8_t> room;
  std::optional<uint8_t> type;
  SortOrder sort = SortOrder::kMatch;
  // The order's first key from its other end (the highest price first); its
  // ties still in their usual order.
  bool descending = false;
  int64_t limit = -1;  // -1: every match
  int64_t offset = 0;
  std::optional<int64_t> file_id;  // only the objects of this file
};

// A search as its user gives it: each text as given, empty when not given.
struct QueryText {
  std::vector<std::string> words;
  // A text of FlagChoices in any letter case, or several joined by ", " as
  // the tool's table prints an object's rooms.
  std::string room;
  std::string type;
  std::string sort;  // a name of kSortNames, kDescending before it or not
  std::string offset;
  std::string limit;
};

// What a front end allows a search.
struct QueryBounds {
  // The most objects a page gives, and the page when no limit is given;
  // -1 for every match, however many.
  int64_t most = -1;
  size_t longest_words = std::numeric_limits<size_t>::max();  // in bytes, all words together
};

// The piece of a search whose text the search does not take.
enum class QueryPart { kWords, kRoom, kType, kSort, kOffset, kLimit };

// A page of a list: the first item's place and how many items.
struct Page {
  int64_t offset = 0;
  int64_t limit = -1;  // -1: to the end
};

// Past this offset no index holds anything; it keeps the sum with a limit
// far from overflowing.
inline constexpr int64_t kFurthestOffset = int64_t{1} << 48;

// The search that `text` writes, or the piece of it that the search does
// not take: words longer than the bounds allow; a room or type that is no
// text of FlagChoices; a sort that is no name of kSortNames (with or
// without kDescending before it); an offset or
// limit that is not a whole number written in decimal digits alone, or an
// offset past kFurthestOffset. A limit past the bounds' most, however many
// digits it has, is that most.
std::variant<ObjectQuery, QueryPart> ReadQuery(const QueryText& text, const QueryBounds& bounds);

// A page from its offset and limit texts, as ReadQuery reads them.
std::variant<Page, QueryPart> ReadPage(const std::string& offset, const std::string& limit,
                                       int64_t most);

}  // namespace vellmora::index
