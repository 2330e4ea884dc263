#include "serve/api.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/outcome.hpp"
#include "base/sha256.hpp"
#include "index/duplicates.hpp"
#include "index/object_search.hpp"
#include "reader/resources.hpp"
#include "web/card_fields.hpp"

namespace vellmora::serve {

namespace {

using json = nlohmann::ordered_json;

// Text from the index is UTF-8 but for paths, whose invalid bytes become
// U+FFFD rather than failing the whole answer.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiReply Ok(const json& value) {
  return {200, Dump(value)};
}

ApiReply BadRequest(const std::string& message) {
  return {400, ErrorBody(message)};
}

// The last value of a parameter, or nullopt when it is absent or empty.
std::optional<std::string> Param(const Params& params, const std::string& name) {
  const auto range = params.equal_range(name);
  if (range.first == range.second) return std::nullopt;
  const std::string& value = std::prev(range.second)->second;
  if (value.empty()) return std::nullopt;
  return value;
}

// A whole number in [0, most]; nullopt for anything else (signs, spaces,
// overflow, fractions).
std::optional<int64_t> WholeNumber(const std::string& text, int64_t most) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most) {
    return std::nullopt;
  }
  return value;
}

// Reads `offset` and `limit`; the limit is capped at `cap` and defaults to it.
bool ReadPage(const Params& params, int64_t cap, int64_t& offset, int64_t& limit,
              std::string& error) {
  // Past this no index holds anything; it keeps the sum with the limit far
  // from overflowing.
  constexpr int64_t kFurthest = int64_t{1} << 48;
  offset = 0;
  limit = cap;
  if (const auto text = Param(params, "offset")) {
    const auto value = WholeNumber(*text, kFurthest);
    if (!value) {
      error = "offset must be a whole number from 0";
      return false;
    }
    offset = *value;
  }
  if (const auto text = Param(params, "limit")) {
    const auto value = WholeNumber(*text, INT64_MAX);
    if (!value) {
      // A number too large for 64 bits is still a limit past the cap.
      const bool digits = text->find_first_not_of("0123456789") == std::string::npos;
      if (!digits) {
        error = "limit must be a whole number from 0";
        return false;
      }
      limit = cap;
    } else {
      limit = std::min(*value, cap);
    }
  }
  return true;
}

index::SortOrder SortNamed(const std::string& name, bool& known) {
  known = true;
  if (name == "name") return index::SortOrder::kName;
  if (name == "price") return index::SortOrder::kPrice;
  if (name == "file") return index::SortOrder::kFile;
  known = false;
  return index::SortOrder::kName;
}

// Reads room or type: the text of one bit, or of none.
bool ReadBit(const Params& params, const std::string& name,
             std::optional<uint8_t> (*bit_named)(const std::string&), std::optional<uint8_t>& bit,
             std::string& error) {
  const auto text = Param(params, name);
  if (!text) return true;
  bit = bit_named(*text);
  if (!bit) error = name + " is not one of the names /api/filters gives";
  return bit.has_value();
}

// The query of an objects request; false with the reason when a parameter
// is out of its bounds.
bool ReadObjectQuery(const Params& params, index::ObjectQuery& query, std::string& error) {
  if (const auto q = Param(params, "q")) {
    if (q->size() > kLongestQuery) {
      error = "q is longer than " + std::to_string(kLongestQuery) + " bytes";
      return false;
    }
    query.words = {*q};
  }
  if (const auto sort = Param(params, "sort")) {
    bool known = false;
    query.sort = SortNamed(*sort, known);
    if (!known) {
      error = "sort must be name, price or file";
      return false;
    }
  }
  return ReadBit(params, "room", index::RoomBitNamed, query.room, error) &&
         ReadBit(params, "type", index::TypeBitNamed, query.type, error) &&
         ReadPage(params, kMostObjects, query.offset, query.limit, error);
}

json Card(const index::FoundObject& found) {
  json card = web::CardFields(found.path, found.object);
  card["picture"] = found.picture ? json(HexDigest(*found.picture)) : json(nullptr);
  return card;
}

// The texts of single bits, the text of no bit first.
std::vector<std::string> BitTexts(std::string (*text_for)(uint8_t)) {
  std::vector<std::string> texts = {text_for(0)};
  for (int bit = 0; bit < 8; ++bit) texts.push_back(text_for(static_cast<uint8_t>(1u << bit)));
  return texts;
}

}  // namespace

ApiReply Objects(SQLite::Database& db, const Params& params) {
  index::ObjectQuery query;
  std::string error;
  if (!ReadObjectQuery(params, query, error)) return BadRequest(error);
  index::ObjectSearch search(db, query);
  json cards = json::array();
  if (query.limit > 0) {
    search.ForEach([&](const index::FoundObject& found) { cards.push_back(Card(found)); });
  }
  return Ok({{"total", search.Count()},
             {"offset", query.offset},
             {"limit", query.limit},
             {"objects", std::move(cards)}});
}

ApiReply Files(SQLite::Database& db, const Params& params) {
  int64_t offset = 0, limit = 0;
  std::string error;
  if (!ReadPage(params, kMostFiles, offset, limit, error)) return BadRequest(error);
  const auto rejected_text = Param(params, "rejected");
  const bool only_rejected = rejected_text && *rejected_text == "1";
  json files = json::array();
  int64_t total = 0;
  index::ForEachFile(db, [&](const index::ListedFile& listed) {
    const Outcome outcome = OutcomeNamed(listed.status);
    if (only_rejected && outcome == Outcome::kOk) return;
    if (total >= offset && total - offset < limit) {
      files.push_back({{"file", listed.path},
                       {"status", listed.status},
                       {"reason", RejectionReason({outcome, listed.path, listed.error})}});
    }
    ++total;
  });
  return Ok({{"total", total}, {"files", std::move(files)}});
}

ApiReply Duplicates(SQLite::Database& db) {
  const index::Duplicates found = index::FindDuplicates(db);
  json files = json::array();
  for (const index::SameFiles& group : found.files) {
    files.push_back(
        {{"size", group.size}, {"bytes_freed", group.BytesFreed()}, {"paths", group.paths}});
  }
  json objects = json::array();
  for (const index::SameObjects& group : found.objects) {
    objects.push_back(
        {{"name", group.name}, {"picture", HexDigest(group.picture)}, {"paths", group.paths}});
  }
  return Ok({{"files", std::move(files)}, {"objects", std::move(objects)}});
}

ApiReply Filters() {
  return Ok({{"rooms", BitTexts(RoomTextFor)}, {"types", BitTexts(TypeTextFor)}});
}

ApiReply Progress(const IndexProgress& progress) {
  return Ok({{"running", progress.running.load()},
             {"done", progress.done.load()},
             {"total", progress.total.load()},
             {"runs_ended", progress.runs_ended.load()},
             {"failed", progress.last_run_failed.load()}});
}

std::string ErrorBody(const std::string& message) {
  return Dump({{"error", message}});
}

}  // namespace vellmora::serve
