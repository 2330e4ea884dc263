// The tool's picture reading, with the decoder of the build it runs in
// (QtGui's on Linux, the system's GDI on Windows): every kind of bitmap an
// object file carries decodes to exactly the pixels it was written with, and
// data that is no bitmap reads as a null picture without failing the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/object_pictures.hpp"
#include "pictures/platform_loader.hpp"
#include "samples/fixture_builder.hpp"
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
        RunsLeavingPixelsOut("RunLengthJumps", {6, 1, 0, 0, 3, 2, 0, 2, 2, 0, 1, 3, 0, 1}, true)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
