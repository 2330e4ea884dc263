/*
 * Reads one object's price, or its room and type, into the tables at the object's index, opening
 * the file anew on each call.
 */
#include <utility>

#include "base/file_reader.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora {

void ParseIFF::ReadObjectDataUnguarded(int16_t index, int16_t section) {
  ReadOutcome = {Outcome::kOk, iffname, {}};
  // An index outside the tables changes no field and still reports kOk.
  if (index < 0 || index >= kTableSize) return;
  FileReader file;
  if (OutcomeRecord opened = OpenForRead(file, iffname); !opened.ok()) {
    ReadOutcome = std::move(opened);
    return;
  }
  const int64_t p = ObjectOffset[index];
  // Any section but these two stores nothing.
  if (section == kPriceSection) {
    Price[index] = ReadPrice(file, p);
  } else if (section == kRoomTypeSection) {
    const uint8_t room = ReadRoomByte(file, p);
    const uint8_t type = ReadTypeByte(file, p);
    RoomFlags[index] = room;
    TypeFlags[index] = type;
    RoomText = RoomTextFor(room);
    TypeText = TypeTextFor(type);
  }
}

}  // namespace vellmora
