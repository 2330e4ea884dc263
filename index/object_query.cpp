#include "index/object_query.hpp"

#include <algorithm>
#include <charconv>

#include "base/case_fold.hpp"
#include "reader/resources.hpp"

namespace vellmora::index {

namespace {

// The byte that a room or type name stands for (any letter case); nullopt
// for a name of none.
std::optional<uint8_t> FlagNamed(std::string_view name, FlagByte byte) {
  const auto& choices = FlagChoices(byte);
  for (size_t k = 0; k < choices.size(); ++k) {
    if (SameFolded(name, choices[k])) return FlagOfChoice(k);
  }
  return std::nullopt;
}

// The bits that a room or type text stands for: one name, or names of
// single bits joined by ", " as the tool's table prints an object's rooms
// ("Living Room, Dining Room"), so that a text the table shows can be
// given back. nullopt for a text with a name of none, or with the name of
// no bit beside others.
std::optional<uint8_t> FlagsNamed(const std::string& text, FlagByte byte) {
  constexpr std::string_view kJoin = ", ";
  if (text.find(kJoin) == std::string::npos) return FlagNamed(text, byte);
  uint8_t flags = 0;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(kJoin, start), text.size());
    const std::optional<uint8_t> bit =
        FlagNamed(std::string_view(text).substr(start, end - start), byte);
    if (!bit || *bit == 0) return std::nullopt;
    flags |= *bit;
    start = end + kJoin.size();
  }
  return flags;
}

std::optional<SortOrder> SortNamed(const std::string& name) {
  for (size_t k = 0; k < kSortNames.size(); ++k) {
    if (name == kSortNames[k]) return static_cast<SortOrder>(k);
  }
  return std::nullopt;
}

// The value of a text of decimal digits alone, no more than `cap`: a number
// past it, however many digits it has, reads as `cap`. Nullopt for any
// other text (a sign, a space, a point, an exponent).
std::optional<int64_t> Digits(const std::string& text, int64_t cap) {
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::min(value, cap) : cap;
}

size_t Bytes(const std::vector<std::string>& words) {
  size_t bytes = 0;
  for (const std::string& word : words) bytes += word.size();
  return bytes;
}

}  // namespace

std::variant<Page, QueryPart> ReadPage(const std::string& offset, const std::string& limit,
                                       int64_t most) {
  Page page;
  page.limit = most;
  if (!offset.empty()) {
    const std::optional<int64_t> value = Digits(offset, kFurthestOffset + 1);
    if (!value || *value > kFurthestOffset) return QueryPart::kOffset;
    page.offset = *value;
  }
  if (!limit.empty()) {
    const std::optional<int64_t> value = Digits(limit, most < 0 ? INT64_MAX : most);
    if (!value) return QueryPart::kLimit;
    page.limit = *value;
  }
  return page;
}

std::variant<ObjectQuery, QueryPart> ReadQuery(const QueryText& text, const QueryBounds& bounds) {
  ObjectQuery query;
  if (Bytes(text.words) > bounds.longest_words) return QueryPart::kWords;
  query.words = text.words;
  if (!text.room.empty()) {
    query.room = FlagsNamed(text.room, FlagByte::kRoom);
    if (!query.room) return QueryPart::kRoom;
  }
  if (!text.type.empty()) {
    query.type = FlagsNamed(text.type, FlagByte::kType);
    if (!query.type) return QueryPart::kType;
  }
  if (!text.sort.empty()) {
    query.descending = text.sort.front() == kDescending;
    const std::optional<SortOrder> sort =
        SortNamed(query.descending ? text.sort.substr(1) : text.sort);
    if (!sort) return QueryPart::kSort;
    query.sort = *sort;
  }
  const auto page = ReadPage(text.offset, text.limit, bounds.most);
  if (const auto* wrong = std::get_if<QueryPart>(&page)) return *wrong;
  query.offset = std::get<Page>(page).offset;
  query.limit = std::get<Page>(page).limit;
  return query;
}

}  // namespace vellmora::index
