#pragma once

// The fields of an object's card, as the catalogue page holds them and the
// web app's API sends them; cards.js reads them by these names.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reader/object_file.hpp"

namespace vellmora::web {

// The card of object `o` of the file at `file`: its file, index, name, id,
// price, room and type texts and their single-bit names, catalogue name
// and description, in that order.
nlohmann::ordered_json CardFields(const std::string& file, const ObjectEntry& o);

// Puts a path in `object` as a member `key`, and, for a path that is not
// UTF-8 (whose text the JSON gives with U+FFFD), a member `key`_bytes with
// its bytes in base64, from which a script gets the name back.
void SetPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path);

// The same for an array of paths: `key`_bytes, when one of them is not
// UTF-8, has each path's bytes in base64 (null for those that are).
void SetPaths(nlohmann::ordered_json& object, const std::string& key,
              const std::vector<std::string>& paths);

}  // namespace vellmora::web
