#pragma once

// The fields of an object's card, as the catalogue page holds them and the
// web app's API sends them; cards.js reads them by these names.

#include <nlohmann/json.hpp>
#include <string>

#include "reader/object_file.hpp"

namespace vellmora::web {

// The card of object `o` of the file at `file`: its file, index, name, id,
// price, room and type texts and their single-bit names, catalogue name
// and description, in that order.
nlohmann::ordered_json CardFields(const std::string& file, const ObjectEntry& o);

}  // namespace vellmora::web
