/*
 * Turns the text of query parameters into a checked query, runs it against the index and gives the
 * rows back as JSON. A part that cannot be read ends the request as a 400 before the index is
 * touched. Otherwise rows arrive one by one in a callback that fills a JSON array, and the array
 * is sent only if the whole read succeeded. A failed read is returned as it came, for the caller
 * to answer. Every body passes through one serializer, and nothing is kept between calls.
 */
#include "serve/api.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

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

// The last value of a parameter; empty when it is absent.
std::string Param(const Params& params, const std::string& name) {
  const auto range = params.equal_range(name);
  // Equal keys keep their insertion order, so the one before the range's end was added last. An
  // empty range has no such element and is tested first.
  return range.first == range.second ? std::string() : std::prev(range.second)->second;
}

// "a, b or c"
std::string OneOf(const std::vector<std::string>& names) {
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) {
    // The first name is tested for before the last, so a single name gets no " or ". With three
    // names the separators are "", ", " and " or ".
    text += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
  }
  return text;
}

// Why a request's search or page is refused, named by its parameter.
std::string Mistake(index::QueryPart wrong) {
  switch (wrong) {
    case index::QueryPart::kWords:
      return "q is longer than " + std::to_string(kLongestQuery) + " bytes";
    case index::QueryPart::kRoom:
      return "room is not one of the names /api/filters gives";
    case index::QueryPart::kType:
      return "type is not one of the names /api/filters gives";
    case index::QueryPart::kSort:
      return "sort must be " +
             OneOf(std::vector<std::string>(index::kSortNames.begin(), index::kSortNames.end())) +
             ", with " + index::kDescending + " before it or not";
    case index::QueryPart::kOffset:
      return "offset must be a whole number from 0";
    // Leaves the switch for the return below it, so that every path gives a text.
    case index::QueryPart::kLimit:
      break;
  }
  return "limit must be a whole number from 0";
}

json Card(const index::FoundObject& found) {
  json card = web::CardFields(found.path, found.object);
  // The key is present even without a picture, with null as its value. Both branches are wrapped
  // in json because the conditional needs one type.
  card["thumbnail"] = found.thumbnail ? json(HexDigest(*found.thumbnail)) : json(nullptr);
  return card;
}

// The texts a room or type filter takes, the text of no bit first.
std::vector<std::string> Choices(FlagByte byte) {
  const auto& choices = FlagChoices(byte);
  return std::vector<std::string>(choices.begin(), choices.end());
}

}  // namespace

index::IndexResult<ApiReply> Objects(index::Database& db, const Params& params) {
  const std::string q = Param(params, "q");
  // The search text goes in as one unsplit element, and an empty one as no element at all.
  const auto read =
      index::ReadQuery({q.empty() ? std::vector<std::string>() : std::vector{q},
                        Param(params, "room"), Param(params, "type"), Param(params, "sort"),
                        Param(params, "offset"), Param(params, "limit")},
                       {kMostObjects, kLongestQuery});
  if (const auto* wrong = std::get_if<index::QueryPart>(&read)) return BadRequest(Mistake(*wrong));
  const index::ObjectQuery& query = std::get<index::ObjectQuery>(read);
  json cards = json::array();
  // A match whose file has changed since the index read it is left out of
  // the page and counted: the next page still starts at offset + limit.
  index::FilesAsIndexed files;
  int64_t left_out = 0;
  const index::IndexResult<int64_t> total =
      index::FindAndCountObjects(db, query, [&](const index::FoundObject& found) {
        // The callback tells the search nothing, so total still counts a match left out here. A
        // page of 50 matches with 3 changed files gives 47 cards and a left_out of 3.
        if (files.Unchanged(found)) {
          cards.push_back(Card(found));
        } else {
          ++left_out;
        }
      });
  if (!total.ok()) return total.failure();
  return Ok({{"total", total.value()},
             {"offset", query.offset},
             {"limit", query.limit},
             {"left_out", left_out},
             {"objects", std::move(cards)}});
}

index::IndexResult<ApiReply> Files(index::Database& db, const Params& params) {
  const auto read = index::ReadPage(Param(params, "offset"), Param(params, "limit"), kMostFiles);
  if (const auto* wrong = std::get_if<index::QueryPart>(&read)) return BadRequest(Mistake(*wrong));
  const index::Page page = std::get<index::Page>(read);
  // Only the exact text "1" turns the filter on; "true" lists every file.
  const bool only_rejected = Param(params, "rejected") == "1";
  json files = json::array();
  int64_t total = 0;
  const index::IndexResult<index::Done> listed =
      index::ForEachFile(db, [&](const index::ListedFile& listed_file) {
        const Outcome outcome = OutcomeNamed(listed_file.status);
        if (only_rejected && outcome == Outcome::kOk) return;
        // Here total is the position of this file among those that pass the filter. With offset 10
        // and limit 5, positions 10 to 14 are kept. Subtracting after the first test avoids the
        // sum offset + limit, which could overflow.
        if (total >= page.offset && total - page.offset < page.limit) {
          json file;
          web::SetPath(file, "file", listed_file.path);
          file["status"] = listed_file.status;
          file["reason"] = RejectionReason({outcome, listed_file.path, listed_file.error});
          files.push_back(std::move(file));
        }
        // Counts files beyond the page too, so the walk goes on once the page is full. Files the
        // filter skips return earlier and are not counted.
        ++total;
      });
  if (!listed.ok()) return listed.failure();
  return Ok({{"total", total}, {"files", std::move(files)}});
}

index::IndexResult<ApiReply> Duplicates(index::Database& db) {
  const index::IndexResult<index::Duplicates> found = index::FindDuplicates(db);
  if (!found.ok()) return found.failure();
  json files = json::array();
  for (const index::SameFiles& group : found.value().files) {
    json same = {{"size", group.size}, {"bytes_freed", group.BytesFreed()}};
    web::SetPaths(same, "paths", group.paths);
    files.push_back(std::move(same));
  }
  json objects = json::array();
  for (const index::SameObjects& group : found.value().objects) {
    json same = {{"name", group.name}, {"thumbnail", HexDigest(group.thumbnail)}};
    web::SetPaths(same, "paths", group.paths);
    objects.push_back(std::move(same));
  }
  return Ok({{"files", std::move(files)}, {"objects", std::move(objects)}});
}

ApiReply Filters() {
  return Ok({{"rooms", Choices(FlagByte::kRoom)}, {"types", Choices(FlagByte::kType)}});
}

ApiReply Progress(const IndexProgress& progress) {
  // Each load is atomic by itself, but the six together are no snapshot: a run may advance between
  // them.
  return Ok({{"running", progress.running.load()},
             {"done", progress.done.load()},
             {"total", progress.total.load()},
             {"runs_ended", progress.runs_ended.load()},
             {"failed", progress.last_run_failed.load()},
             {"rejected", progress.last_run_rejected.load()}});
}

std::string ErrorBody(const std::string& message) {
  // The inner pair starts with a string, so the library builds an object from these braces, not an
  // array.
  return Dump({{"error", message}});
}

}  // namespace vellmora::serve
