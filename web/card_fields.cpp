#include "web/card_fields.hpp"

#include "reader/resources.hpp"

namespace vellmora::web {

nlohmann::ordered_json CardFields(const std::string& file, const ObjectEntry& o) {
  return {{"file", file},
          {"index", o.index},
          {"name", o.name},
          {"id", o.id},
          {"price", o.price},
          {"room", o.room},
          {"type", o.type},
          {"rooms", RoomNames(o.room_flags)},
          {"types", TypeNames(o.type_flags)},
          {"catalog_name", o.catalog_name},
          {"catalog_desc", o.catalog_desc}};
}

}  // namespace vellmora::web
