// The Win32 picture loader: the system's bitmap loader on the bitmaps the
// object files carry, from a file and from memory, and nothing handed to it
// from a bitmap whose headers or pixel data reach past the file or claim more
// pixels than a picture may have.
#include <gtest/gtest.h>

#include <functional>

#include "base/limits.hpp"
#include "fixtures/fixture_builder.hpp"
#include "pictures/gdi_bitmaps.hpp"
#include "pictures/gdi_picture_loader.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;
using fixture::Rows;

// Colours here are 0xRRGGBB without alpha; ExpectLoaded puts 0xFF on top, since a loaded pixel
// must be opaque.
constexpr uint32_t kTopLeft = 0xC01010;
constexpr uint32_t kRest = 0x2040C0;

// The single red corner gives a wrong row order away: a picture loaded upside down would have it
// at (0, 4) instead of (0, 0).
uint32_t Colour(int x, int y) {
  return x == 0 && y == 0 ? kTopLeft : kRest;
}

Bytes Paletted(Rows rows) {
  // The lambda's bool serves as the palette index: 1 at the corner picks kTopLeft, 0 elsewhere
  // picks kRest.
  return fixture::PalettedBitmap(
      9, 5, {kRest, kTopLeft}, [](int x, int y) -> uint8_t { return x == 0 && y == 0; }, rows);
}

// Writes the value lowest byte first, so 4000 (0xFA0) becomes A0 0F 00 00. The four bytes must
// already exist, as nothing is appended.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Bitmap header fields, by their offsets in the file.
constexpr size_t kWidth = 18;
// The 14-byte file header comes first, then the info header: height at 8 in it gives 22, image
// size at 20 gives 34, colours used at 32 gives 46.
constexpr size_t kHeight = 22;
// Run-length rows vary in length, so this field, not width and height, tells how long their pixel
// data is.
constexpr size_t kImageSize = 34;
// An 8-bit index reaches 256 colours, so 257 is the smallest count that is too large.
constexpr size_t kColoursUsed = 46;

// Works on its own copy, so calls can be nested to change several fields of one bitmap.
Bytes Patched(Bytes bytes, size_t at, uint32_t value) {
  Put32(bytes, at, value);
  return bytes;
}

struct LoadCase {
  const char* name;
  std::function<Bytes()> bytes;
  bool loads;  // a 9 x 5 picture, red at the top left, blue elsewhere
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class Win32PictureLoaderTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  void ExpectLoaded(const Picture& picture) {
    // A refused bitmap has to come back as a null picture, and there are no pixels to look at
    // after that.
    if (!GetParam().loads) {
      EXPECT_TRUE(picture.IsNull());
      return;
    }
    // The size is asserted before the pixels are read, so a picture of another size ends the check
    // here.
    ASSERT_EQ(picture.width, 9);
    ASSERT_EQ(picture.height, 5);
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF000000u | kTopLeft);
    EXPECT_EQ(picture.Pixel(1, 0), 0xFF000000u | kRest);
    EXPECT_EQ(picture.Pixel(8, 4), 0xFF000000u | kRest);
  }
  win32::Win32PictureLoader loader_;
};

TEST_P(Win32PictureLoaderTest, FromAFile) {
  TempFolder folder;
  ExpectLoaded(loader_.FromFile(folder.Write("Temp0.bmp", GetParam().bytes())));
}

TEST_P(Win32PictureLoaderTest, FromMemory) {
  ExpectLoaded(loader_.FromMemory(GetParam().bytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, Win32PictureLoaderTest,
    ::testing::Values(
        LoadCase{"BottomUp24", [] { return fixture::Bitmap(9, 5, Colour); }, true},
        LoadCase{"TopDown24", [] { return fixture::Bitmap(9, 5, Colour, Rows::kTopDown); }, true},
        LoadCase{"Paletted8", [] { return Paletted(Rows::kBottomUp); }, true},
        LoadCase{"PalettedTopDown8", [] { return Paletted(Rows::kTopDown); }, true},
        LoadCase{"RunLength8", [] { return Paletted(Rows::kRunLength); }, true},
        LoadCase{"PixelsCutShort",
                 [] {
                   Bytes b = fixture::Bitmap(9, 5, Colour);
                   // A 24-bit row of 9 pixels takes 27 bytes, padded to 28, so five rows need 140;
                   // 130 are left while the headers still promise them all.
                   b.resize(b.size() - 10);
                   return b;
                 },
                 false},
        LoadCase{"ClaimsMorePixelsThanAllowed",
                 [] {
                   Bytes b = fixture::Bitmap(9, 5, Colour);
                   return Patched(Patched(b, kWidth, 4000), kHeight, 4000);
                 },
                 false},
        LoadCase{"RunLengthPastTheEnd",
                 [] { return Patched(Paletted(Rows::kRunLength), kImageSize, 1 << 20); }, false},
        LoadCase{"MorePaletteColoursThanTheDepthHolds",
                 [] { return Patched(Paletted(Rows::kBottomUp), kColoursUsed, 257); }, false},
        LoadCase{"NotABitmap", [] { return fixture::TextBytes("BM, but only text after it"); },
                 false},
        LoadCase{"Empty", [] { return Bytes{}; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
