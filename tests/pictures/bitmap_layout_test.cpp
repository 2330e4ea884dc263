// The bitmap layout check that both decoders make: where each info header
// form puts the colour masks and the colour table, and which bitmaps are
// taken (every part inside the data, what the system's decoder takes).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/bitmap_builder.hpp"
#include "pictures/bitmap_layout.hpp"

namespace vellmora {
namespace {

using fixture::BitmapParts;
using fixture::Bytes;

// Red, green and blue of a 5-6-5 pixel: bits 11 to 15, 5 to 10 and 0 to 4. The masks touch but
// share no bit, and the refused mask cases change one of them at a time.
const std::vector<uint32_t> k565 = {0xF800, 0x07E0, 0x001F};

// 4 pixels of 2 bytes make 8-byte rows, so 2 rows are the 16 bytes given. Compression 3 stays set
// when `masks` is empty, which MasksMissing and Os2Header64 rely on.
BitmapParts Masked16(uint32_t header, std::vector<uint32_t> masks = k565) {
  return {header, 4, 2, 16, 3, std::move(masks), {}, Bytes(16, 0x11)};
}

// Rows of 4 one-byte pixels need no padding, so two of them are the 8 bytes given.
BitmapParts Paletted8(uint32_t header, int colours) {
  return {header, 4, 2, 8, 0, {}, std::vector<uint32_t>(colours, 0x123456), Bytes(8, 1)};
}

struct LayoutCase {
  // Becomes part of the googletest name, so it must be unique in its suite and hold just letters,
  // digits and underscores.
  const char* name;
  Bytes bitmap;
  uint64_t table_at;
  uint64_t table_end;
  ColourMasks masks;
  friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

class BitmapLayoutForms : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BitmapLayoutForms, PutTheMasksAndTheColourTableWhereTheHeaderSays) {
  const LayoutCase& c = GetParam();
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(c.bitmap);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->table_at, c.table_at);
  EXPECT_EQ(layout->table_end, c.table_end);
  EXPECT_EQ(layout->masks, c.masks);
}

const ColourMasks kDefault16 = {0x7C00, 0x03E0, 0x001F};
// Also what the 8-bit paletted cases report, although their pixels are table indices.
const ColourMasks kDefault24 = {0xFF0000, 0x00FF00, 0x0000FF};
const ColourMasks kGiven = {0xF800, 0x07E0, 0x001F};

// Offsets count from the start of the file, so the 14-byte file header comes first: 14 + 40 = 54,
// and 12 bytes of masks after that give 66. A 52-byte header ends at 66 too, with its masks
// inside. Without colours the table is empty and both offsets are equal. Core12 is given 5
// colours, yet its table spans 256 entries and ends at 794.
INSTANTIATE_TEST_SUITE_P(
    Forms, BitmapLayoutForms,
    ::testing::Values(
        // The oldest form: 3-byte entries, always as many as the depth allows.
        LayoutCase{"Core12", fixture::BitmapFile(Paletted8(12, 5)), 26, 26 + 3 * 256, kDefault24},
        LayoutCase{"Info40Paletted", fixture::BitmapFile(Paletted8(40, 5)), 54, 54 + 4 * 5,
                   kDefault24},
        // Masks after the 40-byte header; inside the later ones; none in OS/2's.
        LayoutCase{"Info40Bitfields", fixture::BitmapFile(Masked16(40)), 66, 66, kGiven},
        LayoutCase{"V2Header52", fixture::BitmapFile(Masked16(52)), 66, 66, kGiven},
        LayoutCase{"V3Header56", fixture::BitmapFile(Masked16(56)), 70, 70, kGiven},
        LayoutCase{"Os2Header64", fixture::BitmapFile(Masked16(64, {})), 78, 78, kDefault16},
        LayoutCase{"V4Header108", fixture::BitmapFile(Masked16(108)), 122, 122, kGiven},
        LayoutCase{"V5Header124", fixture::BitmapFile(Masked16(124)), 138, 138, kGiven},
        LayoutCase{"V5Header124Paletted", fixture::BitmapFile(Paletted8(124, 3)), 138, 138 + 4 * 3,
                   kDefault24},
        LayoutCase{"Plain16", fixture::BitmapFile({40, 4, 2, 16, 0, {}, {}, Bytes(16, 0)}), 54, 54,
                   kDefault16}),
    [](const auto& info) { return std::string(info.param.name); });

// Bitmaps the check refuses, each one way from a bitmap it takes.
struct RefusedCase {
  const char* name;
  Bytes bitmap;
  friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

// Stores `value` lowest byte first, as bitmap fields are: 48 in 4 bytes becomes 30 00 00 00 in
// hex. The field must lie inside the bitmap.
Bytes WithField(Bytes bitmap, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) bitmap[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bitmap;
}

// `bytes` must not exceed the bitmap's size, or the unsigned subtraction wraps to a huge length.
Bytes Cut(Bytes bitmap, size_t bytes) {
  bitmap.resize(bitmap.size() - bytes);
  return bitmap;
}

class BitmapCheck : public ::testing::TestWithParam<RefusedCase> {};

// The 64-byte OS/2 header is missing from the list because the check refuses it, though
// ReadBitmapLayout does find its table.
TEST(BitmapCheckTakes, EveryFormOfTheSystemsDecoder) {
  for (uint32_t header : {12u, 40u, 52u, 56u, 108u, 124u}) {
    EXPECT_TRUE(CheckBitmapFile(fixture::BitmapFile(Paletted8(header, 5)))) << header;
    if (header != 12) {
      EXPECT_TRUE(CheckBitmapFile(fixture::BitmapFile(Masked16(header)))) << header;
    }
  }
}

TEST_P(BitmapCheck, Refuses) {
  EXPECT_FALSE(CheckBitmapFile(GetParam().bitmap).has_value());
}

// Run-length data for 4 by 2 pixels: four of index 1, end of row, four of index 2, end of bitmap.
const Bytes kRle = {4, 1, 0, 0, 4, 2, 0, 1};

// The mask cases break different rules: 0x0FE0 shares bit 11 with 0xF800, 0x05E0 has a gap at bit
// 9, and 0x1F800 reaches bit 16 of a 16-bit pixel. MasksCutShort drops the 16 row bytes and half
// of the 12 mask bytes. RowsInsideTheColourTable starts the rows at 70 while the table ends at 74.
// OverAMegapixel has all its 1024 rows of 132 bytes, so it is the 1025 * 1024 = 1049600 pixels,
// over 1048576, that count against it.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, BitmapCheck,
    ::testing::Values(
        RefusedCase{"Os2Header64", fixture::BitmapFile(Masked16(64, {}))},
        RefusedCase{"UnknownHeader48", WithField(fixture::BitmapFile(Paletted8(40, 5)), 14, 48, 4)},
        RefusedCase{"MasksMissing", fixture::BitmapFile(Masked16(40, {}))},
        RefusedCase{"MasksCutShort", Cut(fixture::BitmapFile(Masked16(40)), 16 + 6)},
        RefusedCase{"ZeroMask", fixture::BitmapFile(Masked16(40, {0xF800, 0, 0x001F}))},
        RefusedCase{"MasksOverlap", fixture::BitmapFile(Masked16(40, {0xF800, 0x0FE0, 0x001F}))},
        RefusedCase{"MaskNotOneRun", fixture::BitmapFile(Masked16(40, {0xF800, 0x05E0, 0x001F}))},
        RefusedCase{"MaskPastThePixel", fixture::BitmapFile(Masked16(40, {0x1F800, 0x07E0, 0x1F}))},
        RefusedCase{"MoreColoursThanTheDepth",
                    fixture::BitmapFile({40, 2, 2, 1, 0, {}, {1, 2, 3}, Bytes(8, 0)})},
        RefusedCase{"RowsInsideTheColourTable",
                    WithField(fixture::BitmapFile(Paletted8(40, 5)), 10, 54 + 4 * 4, 4)},
        RefusedCase{"RowsCutShort", Cut(fixture::BitmapFile(Paletted8(40, 5)), 1)},
        RefusedCase{"TwoPlanes", WithField(fixture::BitmapFile(Paletted8(40, 5)), 26, 2, 2)},
        RefusedCase{"Depth2", fixture::BitmapFile({40, 4, 2, 2, 0, {}, {1, 2}, Bytes(8, 0)})},
        RefusedCase{"Core12Depth16", fixture::BitmapFile({12, 4, 2, 16, 0, {}, {}, Bytes(16, 0)})},
        RefusedCase{"RunLengthTopDown",
                    fixture::BitmapFile({40, 4, -2, 8, 1, {}, {1, 2, 3}, kRle})},
        RefusedCase{"RunLengthDataCutShort",
                    Cut(fixture::BitmapFile({40, 4, 2, 8, 1, {}, {1, 2, 3}, kRle}), 1)},
        RefusedCase{"RunLengthOfTheWrongDepth",
                    fixture::BitmapFile({40, 4, 2, 8, 2, {}, {1, 2, 3}, kRle})},
        RefusedCase{
            "OverAMegapixel",
            fixture::BitmapFile({40, 1025, -1024, 1, 0, {}, {1, 2}, Bytes(132 * 1024, 0)})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora
