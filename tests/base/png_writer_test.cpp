// The PNG writer: files that a PNG reader (QtGui's) decodes to exactly the
// pixels written. Built twice, with zlib's deflate and with stored blocks.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <functional>
#include <random>
#include <string_view>

#include "base/png_writer.hpp"

namespace vellmora {
namespace {

// A picture whose pixels come from `argb(x, y)`.
Picture Make(int width, int height, const std::function<uint32_t(int, int)>& argb) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.pixels.push_back(argb(x, y));
  }
  return picture;
}

uint32_t Noise(int x, int y, uint32_t alpha_mask) {
  std::minstd_rand random(static_cast<uint32_t>(y * 7919 + x + 1));
  return static_cast<uint32_t>(random()) | alpha_mask;
}

// PNG colour types.
constexpr uint8_t kRgb = 2, kPalette = 3, kRgba = 6;

struct PictureCase {
  const char* name;
  Picture picture;
  uint8_t color_type;  // how the writer stores it
};

// A picture drawn from one random stream: each channel a random walk from
// its neighbours, so that the row filters meet every kind of tie between
// the bytes to the left, above and above left (the Paeth predictor's among
// them), in pictures of far more than 256 colours.
Picture RandomWalk(int width, int height, uint32_t alpha_mask, uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t left = x > 0 ? picture.pixels.back() : 0x80808080u;
      const uint32_t up = y > 0 ? picture.Pixel(x, y - 1) : left;
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int step = static_cast<int>(random() % 7) - 3;
        const uint32_t from = ((random() & 1 ? left : up) >> shift) & 0xFF;
        pixel |= static_cast<uint32_t>(std::clamp(static_cast<int>(from) + step, 0, 255)) << shift;
      }
      picture.pixels.push_back(pixel | alpha_mask);
    }
  }
  return picture;
}

// A picture of `colours` distinct opaque colours, each pixel a different one
// until they run out.
Picture Colours(int colours) {
  return Make(colours, 2, [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 0x010203 + y * 0x400000);
  });
}

class PngRoundTrip : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PngRoundTrip, DecodesToExactlyThePixelsWritten) {
  const Picture& picture = GetParam().picture;
  const std::vector<uint8_t> png = EncodePng(picture);
  ASSERT_GT(png.size(), 33u);
  constexpr size_t kColorTypeAt = 8 + 8 + 9;  // signature, IHDR length and type, 9 bytes in
  EXPECT_EQ(png[kColorTypeAt], GetParam().color_type);

  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  ASSERT_EQ(image.width(), picture.width);
  ASSERT_EQ(image.height(), picture.height);
  image = image.convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (image.pixel(x, y) != picture.Pixel(x, y) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.pixel(x, y)
                      << " instead of " << picture.Pixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngRoundTrip,
    ::testing::Values(
        PictureCase{"OnePixel", Make(1, 1, [](int, int) { return 0xFF123456u; }), kPalette},
        // Rows of 3 x 3 = 9 bytes: no padding of any kind in PNG rows.
        PictureCase{"OddWidth", Make(3, 5, [](int x, int y) { return Noise(x, y, 0xFF000000); }),
                    kPalette},
        // A palette holds 256 colours: two rows of 128 distinct colours fill
        // it, a picture of 257 colours does not fit it.
        PictureCase{"FullPalette", Colours(128), kPalette},
        PictureCase{"OneColourTooMany",
                    Make(257, 1, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); }),
                    kRgb},
        PictureCase{"Gradient",
                    Make(64, 48,
                         [](int x, int y) {
                           return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 |
                                  static_cast<uint32_t>(y * 5) << 8 |
                                  static_cast<uint32_t>((x + y) & 0xFF);
                         }),
                    kRgb},
        // Straight alpha: the colour of a fully transparent pixel is kept too.
        PictureCase{"Translucent",
                    Make(7, 4,
                         [](int x, int y) {
                           const uint32_t alphas[] = {0x00, 0x01, 0x80, 0xFE, 0xFF};
                           return alphas[(x + y) % 5] << 24 | 0x00A0B0C0u;
                         }),
                    kPalette},
        PictureCase{
            "OneTransparentPixel",
            Make(5, 5, [](int x, int y) { return x == 4 && y == 4 ? 0x00FFFFFFu : 0xFF204060u; }),
            kPalette},
        PictureCase{"RandomWalkOpaque", RandomWalk(96, 64, 0xFF000000, 1), kRgb},
        PictureCase{"RandomWalkTranslucent", RandomWalk(80, 50, 0, 2), kRgba},
        // Noise does not compress: more than one IDAT chunk, and more than
        // one stored block.
        PictureCase{"LargeNoise", Make(700, 600, [](int x, int y) { return Noise(x, y, 0); }),
                    kRgba}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriter, WritesNothingForAPictureItCannotHold) {
  EXPECT_TRUE(EncodePng(Picture{}).empty());
  EXPECT_TRUE(EncodePng(Picture{0, 5, {}}).empty());
  EXPECT_TRUE(EncodePng(Picture{2, 2, {1, 2, 3}}).empty());          // a pixel short
  EXPECT_TRUE(EncodePng(Picture{65536, 65536, {1, 2, 3}}).empty());  // no overflow to 0
}

TEST(PngWriter, CrcMatchesTheStandardCheckValue) {
  constexpr std::string_view kCheck = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size()), 0xCBF43926u);
  // Continued in two parts, as a chunk's type and data are.
  const auto* bytes = reinterpret_cast<const uint8_t*>(kCheck.data());
  EXPECT_EQ(Crc32(bytes + 4, 5, Crc32(bytes, 4)), 0xCBF43926u);
}

}  // namespace
}  // namespace vellmora
