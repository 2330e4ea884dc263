// Channels of any width read as 8 bits: a full channel is 255, zero is 0,
// the bits repeated down in narrower ones, the top 8 kept of wider ones.
#include <gtest/gtest.h>

#include "pictures/masked_rows.hpp"

namespace vellmora {
namespace {

TEST(ScaleChannel, FullIsWhiteZeroIsBlackAtEveryWidth) {
  for (int bits = 1; bits <= 32; ++bits) {
    const uint32_t full = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    EXPECT_EQ(ScaleChannel(full, bits), 255) << bits << " bits";
    EXPECT_EQ(ScaleChannel(0, bits), 0) << bits << " bits";
  }
}

TEST(ScaleChannel, RepeatsTheBitsOfNarrowChannelsAndKeepsTheTopOfWideOnes) {
  struct Case {
    uint32_t value;
    int bits;
    int expected;
  };
  for (const Case& c :
       {Case{1, 1, 255}, Case{2, 2, 0xAA}, Case{4, 3, 0x92}, Case{0x9, 4, 0x99}, Case{16, 5, 0x84},
        Case{1, 5, 0x08}, Case{32, 6, 0x82}, Case{0x55, 7, 0xAB}, Case{0x5A, 8, 0x5A},
        Case{512, 10, 128}, Case{3, 10, 0}, Case{0xABCD, 16, 0xAB}}) {
    EXPECT_EQ(ScaleChannel(c.value, c.bits), c.expected) << c.value << " of " << c.bits << " bits";
  }
}

}  // namespace
}  // namespace vellmora
