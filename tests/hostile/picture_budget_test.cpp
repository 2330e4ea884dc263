// Pictures cost memory in proportion to the object file: a file of a few
// kilobytes whose 255 bitmap entries all name one small, highly compressed
// picture must not fill hundreds of megabytes with decoded pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/limits.hpp"
#include "fixtures/fixture_builder.hpp"
#include "fixtures/sample_file.hpp"
#include "fuzz/hostile_files.hpp"
#include "pictures/platform_loader.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora::hostile {
namespace {

// What one load leaves in the image list.
struct Pictures {
  int count = 0;
  int decoded = 0;
  int64_t pixels = 0;
  bool decoded_after_a_placeholder = false;  // a decoded item after a null one
};

Pictures LoadPictures(const fixture::Bytes& bytes, PictureLoader& loader) {
  testing::TempFolder program, files;
  HeadlessServices services(loader);
  services.SetProgramFolder(program.path());
  ParseIFF reader(services);
  reader.iffname = files.Write("object.iff", bytes);
  reader.LoadIFF(reader.iffname);
  services.ImageListClear();
  reader.LoadThumbnails();
  Pictures out;
  out.count = services.ImageListCount();
  bool placeholder_seen = false;
  for (int n = 1; n <= out.count; ++n) {
    const Picture& p = services.ImageListItem(n);
    out.decoded += !p.IsNull();
    out.pixels += static_cast<int64_t>(p.pixels.size());
    out.decoded_after_a_placeholder |= placeholder_seen && !p.IsNull();
    placeholder_seen |= p.IsNull();
  }
  return out;
}

// The largest 24-bit bitmap a chunk can hold (147 x 147, about 64 KB).
fixture::Bytes LargestPlainBitmap() {
  return fixture::Bitmap(147, 147, [](int x, int y) { return (x * 7 + y) & 0xFF; });
}

// What the loads may hold: the load's pixel budget, and one picture of the
// largest size accepted that the budget ran out on.
int64_t PixelLimit(const fixture::Bytes& file) {
  return MaxLoadPixels(static_cast<int64_t>(file.size()));
}

TEST(PictureBudget, OnePlainBitmapListed255TimesStopsAtTheBudget) {
  const fixture::Bytes file = OnePictureListedEverywhere(LargestPlainBitmap());
  testing::FixtureBitmapLoader loader;
  const Pictures p = LoadPictures(file, loader);
  EXPECT_EQ(p.count, 255);
  EXPECT_GT(p.decoded, 0);
  EXPECT_LT(p.decoded, 255);
  EXPECT_LE(p.pixels, PixelLimit(file));
  EXPECT_FALSE(p.decoded_after_a_placeholder);
}

TEST(PictureBudget, OrdinaryThumbnailsAreAllDecoded) {
  testing::FixtureBitmapLoader loader;
  const Pictures p = LoadPictures(fixture::LargeFile(255), loader);
  EXPECT_EQ(p.count, 255);
  EXPECT_EQ(p.decoded, 255);
}

struct BombCase {
  const char* name;
  int width;
  int height;
  bool each_decodes;  // whether one such picture alone is accepted
};

std::ostream& operator<<(std::ostream& out, const BombCase& c) {
  return out << c.name;
}

class CompressedPictureListed255Times : public ::testing::TestWithParam<BombCase> {};

// With the program's own picture loader.
TEST_P(CompressedPictureListed255Times, HoldsPixelsInProportionToTheFile) {
  if (!PlatformDecodesPictures()) GTEST_SKIP() << "this build decodes no pictures";
  const fixture::Bytes bitmap = RunLengthBitmap(GetParam().width, GetParam().height);
  ASSERT_EQ(PlatformPictureLoader().FromMemory(bitmap).IsNull(), !GetParam().each_decodes);

  const fixture::Bytes file = OnePictureListedEverywhere(bitmap);
  const Pictures p = LoadPictures(file, PlatformPictureLoader());
  EXPECT_EQ(p.count, 255);
  EXPECT_LE(p.pixels, PixelLimit(file));
  EXPECT_EQ(p.decoded > 0, GetParam().each_decodes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressedPictureListed255Times,
                         ::testing::Values(BombCase{"Thumbnail", 64, 64, true},
                                           BombCase{"OneMegapixel", 1024, 1024, true},
                                           BombCase{"SixteenMegapixels", 4000, 4000, false}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vellmora::hostile
