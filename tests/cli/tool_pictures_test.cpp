// The tool's picture reading, with the decoder of the build it runs in
// (QtGui's on Linux, the system's GDI on Windows): every kind of bitmap an
// object file carries decodes to exactly the pixels it was written with, the
// same in both builds, and data that is no Windows bitmap (another picture
// format among it) reads as a null picture without failing the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/png_writer.hpp"
#include "cli/object_pictures.hpp"
#include "fixtures/bitmap_builder.hpp"
#include "fixtures/fixture_builder.hpp"
#include "pictures/platform_loader.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;
using fixture::Rows;

using Color = std::function<uint32_t(int, int)>;  // 0xRRGGBB at x, y from the top

// One bitmap entry's data and what it should decode to: a width x height
// picture coloured by `color`, or a null picture when `color` is empty.
struct PictureCase {
  const char* name;
  int width = 0, height = 0;
  std::function<Bytes()> bitmap;
  Color color;
  friend void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }
};

uint32_t Gradient(int x, int y) {
  return static_cast<uint32_t>(x * 9) << 16 | static_cast<uint32_t>(y * 13) << 8 | 0x5A;
}

const std::vector<uint32_t> kFewColours = {0x000000, 0xFF0033, 0x33CC66, 0x2040FF, 0xFFFFFF};

uint8_t Stripes(int x, int y) {
  return static_cast<uint8_t>((x / 3 + y * 2) % kFewColours.size());
}

// 256 colours, no two alike, so that a misread index shows.
std::vector<uint32_t> AllColours() {
  std::vector<uint32_t> palette;
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(i << 16 | (255 - i) << 8 | (i * 37 & 0xFF));
  return palette;
}

uint8_t EveryIndex(int x, int y) {
  return static_cast<uint8_t>(x + 16 * y);
}

// Runs longer than one run-length count holds (255): one index for the
// first 280 pixels of a row, another after.
uint8_t LongRuns(int x, int y) {
  return static_cast<uint8_t>(x < 280 ? 1 + y % 2 : 3);
}

// A 13 x 7 8-bit bitmap of stripes (13 bytes a row: padded to 16 when
// uncompressed).
PictureCase Striped(const char* name, Rows rows) {
  return {name, 13, 7,
          [rows] { return fixture::PalettedBitmap(13, 7, kFewColours, Stripes, rows); },
          [](int x, int y) { return kFewColours[Stripes(x, y)]; }};
}

PictureCase Plain(const char* name, int width, int height, Rows rows) {
  return {name, width, height, [=] { return fixture::Bitmap(width, height, Gradient, rows); },
          Gradient};
}

// `bitmap` without its last `bytes` bytes: pixel rows cut short.
Bytes CutShort(Bytes bitmap, size_t bytes) {
  bitmap.resize(bitmap.size() - bytes);
  return bitmap;
}

void PutLe(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bottom-up 8-bit run-length bitmap file with the given run-length data.
Bytes RunLengthBitmap(int width, int height, const std::vector<uint32_t>& palette,
                      const Bytes& runs) {
  const auto table = static_cast<uint32_t>(palette.size() * 4);
  Bytes out = {'B', 'M'};
  PutLe(out, 14 + 40 + table + static_cast<uint32_t>(runs.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, 14 + 40 + table, 4);  // where the pixel data starts
  for (uint32_t field : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) {
    PutLe(out, field, 4);
  }
  PutLe(out, 1, 2);  // planes
  PutLe(out, 8, 2);  // bits per pixel
  PutLe(out, 1, 4);  // 8-bit run-length compression
  PutLe(out, static_cast<uint32_t>(runs.size()), 4);
  for (uint32_t field : {2835u, 2835u, static_cast<uint32_t>(palette.size()), 0u}) {
    PutLe(out, field, 4);
  }
  for (uint32_t rgb : palette) PutLe(out, rgb, 4);  // blue, green, red, 0
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

// 6 x 4 pictures whose run-length data leaves pixels out, which the
// decoder must show black rather than as whatever its memory held: the
// bottom row (y = 3) of index 1; in the next, three pixels of index 2 and
// the rest of the row left out by an early end of line or end of picture, or
// (Jump) two pixels further on by a jump; the rows above, none.
uint32_t LeftOut(int x, int y, bool jump) {
  if (y == 3) return kFewColours[1];
  if (y == 2 && x < 3) return kFewColours[2];
  if (jump && y == 2 && x == 5) return kFewColours[3];
  return 0x000000;
}

PictureCase RunsLeavingPixelsOut(const char* name, Bytes runs, bool jump) {
  return {name, 6, 4, [runs] { return RunLengthBitmap(6, 4, kFewColours, runs); },
          [jump](int x, int y) { return LeftOut(x, y, jump); }};
}

// Another picture format in a bitmap chunk: no picture in either build.
PictureCase NoBitmap(const char* name, std::function<Bytes()> data) {
  return {name, 0, 0, std::move(data), nullptr};
}

Bytes Png() {
  Picture picture{8, 6, std::vector<uint32_t>(48, 0xFF2040FFu)};
  return EncodePng(picture);
}

// A 2 x 2 GIF of two colours: header, screen, colour table, image, LZW data.
Bytes Gif() {
  return {'G',  'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0xFF, 0,    0,    0, 0,
          0xFF, ',', 0,   0,   0,   0,   2, 0, 2, 0, 0,    2, 3, 0x44, 0x02, 0x05, 0, ';'};
}

// The info header forms: an 8-bit bitmap of stripes (9 x 5 unless said) and
// an 11 x 6 24-bit gradient, each with an info header of `header` bytes.
PictureCase PalettedForm(const char* name, uint32_t header, int width = 9, int height = 5) {
  return {name, width, height,
          [=] {
            return fixture::BitmapFile({header,
                                        width,
                                        height,
                                        8,
                                        0,
                                        {},
                                        kFewColours,
                                        fixture::PackedRows(width, height, 8, [](int x, int y) {
                                          return uint32_t{Stripes(x, y)};
                                        })});
          },
          [](int x, int y) { return kFewColours[Stripes(x, y)]; }};
}

PictureCase PlainForm(const char* name, uint32_t header) {
  return {name, 11, 6,
          [=] {
            return fixture::BitmapFile(
                {header, 11, 6, 24, 0, {}, {}, fixture::PackedRows(11, 6, 24, Gradient)});
          },
          Gradient};
}

// A channel's stored bits as 8: repeated down to fill 8 when narrower, the
// top 8 when wider, so that a full channel is 255.
uint32_t Bits5(uint32_t v) {
  return v << 3 | v >> 2;
}
uint32_t Bits6(uint32_t v) {
  return v << 2 | v >> 4;
}
uint32_t Bits10(uint32_t v) {
  return v >> 2;
}

// Pixels read through colour masks, 32 x 3, every value of a 5-bit channel
// along x (white at the right in the first row): `stored(x, y)` gives the
// red, green and blue bits, `expected` their 8-bit colours.
struct Masked {
  int bits;                     // 16 or 32
  std::vector<uint32_t> masks;  // empty: the default ones, without bit fields
  std::function<uint32_t(int, int)> stored;
  Color expected;
};

// 5:5:5, the default of 16-bit rows.
Masked Rgb555(std::vector<uint32_t> masks = {}) {
  auto r = [](int x, int) { return static_cast<uint32_t>(x); };
  auto g = [](int x, int y) { return static_cast<uint32_t>(y == 0 ? x : (x + 8 * y) % 32); };
  auto b = [](int x, int y) { return static_cast<uint32_t>(y == 0 ? x : 31 - x); };
  return {
      16, std::move(masks), [=](int x, int y) { return r(x, y) << 10 | g(x, y) << 5 | b(x, y); },
      [=](int x, int y) { return Bits5(r(x, y)) << 16 | Bits5(g(x, y)) << 8 | Bits5(b(x, y)); }};
}

Masked Rgb565() {
  auto r = [](int x, int) { return static_cast<uint32_t>(x); };
  auto g = [](int x, int y) {
    return static_cast<uint32_t>(y == 0 ? 2 * x + 1 : (2 * x + y) % 64);
  };
  auto b = [](int x, int y) { return static_cast<uint32_t>(y == 0 ? x : 31 - x); };
  return {
      16,
      {0xF800, 0x07E0, 0x001F},
      [=](int x, int y) { return r(x, y) << 11 | g(x, y) << 5 | b(x, y); },
      [=](int x, int y) { return Bits5(r(x, y)) << 16 | Bits6(g(x, y)) << 8 | Bits5(b(x, y)); }};
}

// 10 bits a channel, the top two bits of the pixel unused.
Masked Rgb101010() {
  auto r = [](int x, int) { return static_cast<uint32_t>(x * 33); };
  auto g = [](int x, int y) { return static_cast<uint32_t>(y == 0 ? x * 33 : 1023 - x * 33); };
  auto b = [](int x, int y) { return static_cast<uint32_t>(y == 0 ? x * 33 : y * 300 + x); };
  return {
      32,
      {0x3FF00000, 0x000FFC00, 0x000003FF},
      [=](int x, int y) { return r(x, y) << 20 | g(x, y) << 10 | b(x, y); },
      [=](int x, int y) { return Bits10(r(x, y)) << 16 | Bits10(g(x, y)) << 8 | Bits10(b(x, y)); }};
}

PictureCase MaskedCase(const char* name, uint32_t header, Masked m) {
  return {name, 32, 3,
          [=] {
            return fixture::BitmapFile({header,
                                        32,
                                        3,
                                        static_cast<uint16_t>(m.bits),
                                        m.masks.empty() ? 0u : 3u,
                                        m.masks,
                                        {},
                                        fixture::PackedRows(32, 3, m.bits, m.stored)});
          },
          m.expected};
}

// A 64-byte (OS/2) header with 16-bit bit fields, the rows right after it:
// QtGui's reader took the first 12 bytes of the rows for masks, and left the
// top row unwritten.
Bytes Os2BitfieldsRowsShort() {
  return fixture::BitmapFile(
      {64, 6, 4, 16, 3, {}, {}, fixture::PackedRows(6, 4, 16, [](int x, int y) {
         return static_cast<uint32_t>(0x7C00 + x + y);
       })});
}

// Palette indexes past a colour table of two entries: opaque black, as the
// system's decoder gives.
const std::vector<uint32_t> kTwoColours = {0xFF0033, 0x33CC66};

uint32_t PastTheTable(int x, int y) {
  const uint32_t index[] = {0, 1, 2, 200, 255};
  return index[(x + y) % 5];
}

uint32_t TwoColoursOrBlack(uint32_t index) {
  return index < kTwoColours.size() ? kTwoColours[index] : 0x000000;
}

// (1 bit a pixel: a table of one entry.)
PictureCase IndexPastTable(const char* name, uint16_t depth) {
  const uint32_t top = (1u << depth) - 1;
  auto index = [top](int x, int y) { return std::min(PastTheTable(x, y), top); };
  const std::vector<uint32_t> table(kTwoColours.begin(),
                                    kTwoColours.begin() + (depth == 1 ? 1 : 2));
  return {name, 7, 3,
          [=] {
            return fixture::BitmapFile(
                {40, 7, 3, depth, 0, {}, table, fixture::PackedRows(7, 3, depth, index)});
          },
          [=](int x, int y) {
            const uint32_t i = index(x, y);
            return i < table.size() ? table[i] : 0x000000;
          }};
}

// Run-length data, 8 and 4 bits a pixel, 6 x 2, with indexes past the table:
// the bottom row of runs, the top one in absolute mode.
PictureCase RunLengthPastTable(const char* name, uint16_t depth) {
  const Bytes runs = depth == 8 ? Bytes{6, 1, 0, 0, 0, 6, 2, 200, 0, 1, 255, 3, 0, 0, 0, 1}
                                : Bytes{6, 0x12, 0, 0, 0, 6, 0x2F, 0x91, 0xE0, 0, 0, 0, 0, 1};
  const std::vector<uint32_t> bottom = depth == 8 ? std::vector<uint32_t>{1, 1, 1, 1, 1, 1}
                                                  : std::vector<uint32_t>{1, 2, 1, 2, 1, 2};
  const std::vector<uint32_t> top = depth == 8 ? std::vector<uint32_t>{2, 200, 0, 1, 255, 3}
                                               : std::vector<uint32_t>{2, 15, 9, 1, 14, 0};
  return {
      name, 6, 2,
      [=] {
        return fixture::BitmapFile({40, 6, 2, depth, depth == 8 ? 1u : 2u, {}, kTwoColours, runs});
      },
      [=](int x, int y) { return TwoColoursOrBlack(y == 1 ? bottom[x] : top[x]); }};
}

class ToolPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ToolPictures, DecodeToTheBitmapsOwnPixels) {
  if (!PlatformDecodesPictures()) GTEST_SKIP() << "this build decodes no pictures";
  const PictureCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.Write(
      "object.iff", fixture::ObjectFile({{"Chair", 100, 10, 1, 1, 100}}, {}, {{100, c.bitmap()}}));

  const ObjectFile read = cli::ReadObjectPictures(path);
  ASSERT_TRUE(read.Loaded()) << OutcomeText(read.outcome);
  ASSERT_EQ(read.pictures.size(), 1u);
  const Picture& picture = read.pictures[0];
  if (!c.color) {
    EXPECT_TRUE(picture.IsNull());
    return;
  }
  ASSERT_EQ(picture.width, c.width);
  ASSERT_EQ(picture.height, c.height);
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(c.width) * c.height);
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t expected = 0xFF000000u | c.color(x, y);
      if (picture.Pixel(x, y) != expected && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << picture.Pixel(x, y)
                      << " instead of " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels decoded wrongly";
}

// No pixel comes from memory the data did not fill: two decoders whose pixel
// buffers are filled differently beforehand give the same picture.
TEST_P(ToolPictures, NoPixelWithoutData) {
  if (!PlatformDecodesPictures()) GTEST_SKIP() << "this build decodes no pictures";
  const Bytes bitmap = GetParam().bitmap();
  const Picture zeros = MakePlatformPictureLoader(0x00)->FromMemory(bitmap);
  const Picture ones = MakePlatformPictureLoader(0x01)->FromMemory(bitmap);
  ASSERT_EQ(zeros.width, ones.width);
  ASSERT_EQ(zeros.height, ones.height);
  EXPECT_TRUE(zeros.pixels == ones.pixels) << "pixels that depend on the buffer's former contents";
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, ToolPictures,
    ::testing::Values(
        Plain("Plain24BottomUp", 11, 6, Rows::kBottomUp),
        Plain("Plain24TopDown", 11, 6, Rows::kTopDown), Plain("OnePixel", 1, 1, Rows::kBottomUp),
        Striped("Paletted8BottomUp", Rows::kBottomUp), Striped("Paletted8TopDown", Rows::kTopDown),
        Striped("RunLength8", Rows::kRunLength),
        PictureCase{"Paletted8AllColours", 16, 16,
                    [] {
                      return fixture::PalettedBitmap(16, 16, AllColours(), EveryIndex,
                                                     Rows::kBottomUp);
                    },
                    [](int x, int y) { return AllColours()[EveryIndex(x, y)]; }},
        PictureCase{
            "RunLength8RunsLongerThanACount", 300, 4,
            [] { return fixture::PalettedBitmap(300, 4, kFewColours, LongRuns, Rows::kRunLength); },
            [](int x, int y) { return kFewColours[LongRuns(x, y)]; }},
        PictureCase{"NotABitmap", 0, 0, [] { return fixture::TextBytes("BM, then only text"); },
                    nullptr},
        // Rows cut short: no picture, rather than one made up of leftover memory.
        PictureCase{"Plain24RowsCutShort", 0, 0,
                    [] { return CutShort(fixture::Bitmap(11, 6, Gradient), 36); }, nullptr},
        PictureCase{"Paletted8RowsCutShort", 0, 0,
                    [] {
                      return CutShort(
                          fixture::PalettedBitmap(13, 7, kFewColours, Stripes, Rows::kBottomUp), 1);
                    },
                    nullptr},
        RunsLeavingPixelsOut("RunLengthEndsEarly", {6, 1, 0, 0, 3, 2, 0, 1}, false),
        RunsLeavingPixelsOut("RunLengthEndOfLineEarly", {6, 1, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 1},
                             false),
        RunsLeavingPixelsOut("RunLengthJumps", {6, 1, 0, 0, 3, 2, 0, 2, 2, 0, 1, 3, 0, 1}, true),
        // Other picture formats are no bitmap, in either build.
        NoBitmap("PngInBitmap", Png), NoBitmap("GifInBitmap", Gif),
        // Every info header form, with the masks where each holds them.
        PalettedForm("Core12Paletted8", 12), PlainForm("Core12Plain24", 12),
        PalettedForm("Core12Paletted8Wide", 12, 40000, 1), PalettedForm("V2Header52Paletted8", 52),
        PlainForm("V3Header56Plain24", 56), MaskedCase("Bitfields16After40", 40, Rgb565()),
        MaskedCase("Bitfields16In52", 52, Rgb565()), MaskedCase("Bitfields32In56", 56, Rgb101010()),
        MaskedCase("Bitfields32In108", 108, Rgb101010()),
        MaskedCase("Bitfields16In124", 124, Rgb555({0x7C00, 0x03E0, 0x001F})),
        NoBitmap("Os2Header64BitfieldsRowsShort", Os2BitfieldsRowsShort),
        // Channels scaled exactly: a full channel is 255.
        MaskedCase("Plain16Rgb555", 40, Rgb555()),
        MaskedCase("Bitfields32TenBits", 40, Rgb101010()),
        // Palette indexes past the colour table: opaque black.
        IndexPastTable("Paletted8IndexPastTable", 8), IndexPastTable("Paletted4IndexPastTable", 4),
        IndexPastTable("Paletted1IndexPastTable", 1),
        RunLengthPastTable("RunLength8IndexPastTable", 8),
        RunLengthPastTable("RunLength4IndexPastTable", 4)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
