// Hex text: every byte value written and read back, and the texts that name
// no bytes refused.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/hex.hpp"

namespace vellmora {
namespace {

// Turns all 256 byte values into text and back, then feeds malformed text to BytesFromHex, whose
// caller sizes the output buffer beforehand.
TEST(Hex, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  const std::string text = HexText(all);
  // Fixed digits at both ends: a round trip alone would also pass if both functions shared one
  // wrong digit order.
  EXPECT_EQ(text.substr(0, 8), "00010203");
  EXPECT_EQ(text.substr(text.size() - 6), "fdfeff");
  std::vector<uint8_t> back(256);
  ASSERT_TRUE(BytesFromHex(text, back));
  EXPECT_EQ(back, all);
}

TEST(Hex, TextsThatAreNotTwoLowercaseDigitsAByteAreRefused) {
  struct Case {
    const char* label;
    std::string text;
  };
  // Three bytes need 6 digits: the first two texts have 5 and 7, the rest exactly 6, so only a bad
  // character can refuse them. The NUL text passes its length, or it would end at "00", and is
  // split so that \0 does not absorb "12" as octal digits.
  const Case cases[] = {
      {"too short", "00112"},
      {"too long", "0011223"},
      {"upper case", "00AA22"},
      {"a letter past f", "00g122"},
      {"a sign", "+01122"},
      {"a space", "00 122"},
      {"a NUL", std::string("00\0"
                            "122",
                            6)},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 3> bytes{};
    EXPECT_FALSE(BytesFromHex(c.text, bytes)) << c.label;
  }
}

}  // namespace
}  // namespace vellmora
