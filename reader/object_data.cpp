#include <array>
#include <string_view>

#include "base/file_reader.hpp"
#include "reader/iff_layout.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora {

namespace {

// Texts of the single bits 1, 2, 4, ... 128, lowest first.
using BitTexts = std::array<std::string_view, 8>;
constexpr BitTexts kRoomBits = {"Kitchen", "Bedroom",     "Bathroom", "Living Room",
                                "Outside", "Dining Room", "Misc",     "Study"};
constexpr BitTexts kTypeBits = {"Seating",  "Surfaces",   "Appliances", "Electronics",
                                "Plumbing", "Decorative", "Misc",       "Lighting"};

std::string FlagsText(uint8_t flags, const BitTexts& bits) {
  if (flags == 0) return "Not Listed";
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    if (!text.empty()) text += ", ";
    text += bits[bit];
  }
  return text;
}

}  // namespace

std::string RoomTextFor(uint8_t room) {
  return FlagsText(room, kRoomBits);
}
std::string TypeTextFor(uint8_t type) {
  return FlagsText(type, kTypeBits);
}

void ParseIFF::ReadObjectDataUnguarded(int16_t index, int16_t section) {
  ReadOutcome = {Outcome::kOk, iffname, {}};
  if (index < 0 || index >= kTableSize) return;
  FileReader file;
  if (!OpenForRead(file, iffname, ReadOutcome)) return;
  const int64_t p = ObjectOffset[index];
  if (section == kPriceSection) {
    Price[index] = file.Int16(p + iff::kObjectPrice);
  } else if (section == kRoomTypeSection) {
    const uint8_t room = file.Byte(p + iff::kObjectRoom);
    const uint8_t type = file.Byte(p + iff::kObjectType);
    RoomFlags[index] = room;
    TypeFlags[index] = type;
    RoomText = RoomTextFor(room);
    TypeText = TypeTextFor(type);
  }
}

}  // namespace vellmora
