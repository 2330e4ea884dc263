/*
 * Builds the JSON of an object's card and keeps file paths recoverable when their bytes are not
 * UTF-8. SetPath and SetPaths write the path as text, then add a base64 member only if the UTF-8
 * check fails. CardFields calls SetPath first and merges the other fields after it.
 */
#include "web/card_fields.hpp"

#include <algorithm>

#include "base/base64.hpp"
#include "base/code_page.hpp"
#include "reader/resources.hpp"

namespace vellmora::web {

namespace {

std::string BytesOf(const std::string& path) {
  return Base64({reinterpret_cast<const uint8_t*>(path.data()), path.size()});
}

}  // namespace

void SetPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path) {
  object[key] = path;
  if (!IsUtf8(path)) object[key + "_bytes"] = BytesOf(path);
}

void SetPaths(nlohmann::ordered_json& object, const std::string& key,
              const std::vector<std::string>& paths) {
  object[key] = paths;
  // An empty list passes this test too, so it gets no bytes member.
  if (std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return IsUtf8(p); })) {
    return;
  }
  nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
  for (const std::string& path : paths) {
    // The null keeps both arrays in step: if only the second of two paths is not UTF-8, this gives
    // null, then its base64.
    bytes.push_back(IsUtf8(path) ? nlohmann::ordered_json(nullptr)
                                 : nlohmann::ordered_json(BytesOf(path)));
  }
  object[key + "_bytes"] = std::move(bytes);
}

nlohmann::ordered_json CardFields(const std::string& file, const ObjectEntry& o) {
  nlohmann::ordered_json card;
  SetPath(card, "file", file);
  // The ordered object keeps insertion order, so the file members stay ahead of these.
  card.update(nlohmann::ordered_json{{"index", o.index},
                                     {"name", o.name},
                                     {"id", o.id},
                                     {"price", o.price},
                                     {"room", o.room},
                                     {"type", o.type},
                                     {"rooms", RoomNames(o.room_flags)},
                                     {"types", TypeNames(o.type_flags)},
                                     {"catalog_name", o.catalog_name},
                                     {"catalog_desc", o.catalog_desc}});
  return card;
}

}  // namespace vellmora::web
