// The icon file of the Windows program's resources: what the icon drawing
// makes, in the layout the system's icon loader reads.
#include <gtest/gtest.h>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "ui/common/icon_picture.hpp"

namespace vellmora {
namespace {

std::vector<uint8_t> IconFileNow() {
  std::vector<Picture> pictures;
  for (int size : kIconSizes) pictures.push_back(IconPicture(size));
  return IconFile(pictures);
}

uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + static_cast<size_t>(i));
  return value;
}

TEST(IconFile, TheCommittedFileIsWhatTheDrawingMakes) {
  // Regenerate with: build/app/make-icon-file app/win32/vellmora-viewer.ico
  std::vector<uint8_t> committed;
  const OutcomeRecord read = ReadWholeFile(VELLMORA_SOURCE_DIR "/app/win32/vellmora-viewer.ico",
                                           kMaxPictureFileBytes, committed);
  ASSERT_TRUE(read.ok()) << OutcomeText(read);
  EXPECT_TRUE(committed == IconFileNow());
}

TEST(IconFile, EachImageIsA32BitBitmapWithItsMask) {
  const std::vector<uint8_t> file = IconFileNow();
  ASSERT_EQ(Le(file, 2, 2), 1u);  // an icon
  ASSERT_EQ(Le(file, 4, 2), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const size_t entry = 6 + 16 * i;
    const uint32_t size = static_cast<uint32_t>(kIconSizes[i]);
    EXPECT_EQ(file[entry], size);
    EXPECT_EQ(file[entry + 1], size);
    EXPECT_EQ(Le(file, entry + 6, 2), 32u);
    const uint32_t bytes = Le(file, entry + 8, 4);
    const uint32_t offset = Le(file, entry + 12, 4);
    const uint32_t mask_row = (size + 31) / 32 * 4;
    EXPECT_EQ(bytes, 40 + size * size * 4 + mask_row * size);
    ASSERT_LE(offset + bytes, file.size());
    EXPECT_EQ(Le(file, offset, 4), 40u);
    EXPECT_EQ(Le(file, offset + 8, 4), 2 * size);  // colour rows and mask rows
    // The corner is transparent: alpha 0 in the colour rows, set in the mask
    // (the mask's last row is the picture's top row).
    const Picture picture = IconPicture(kIconSizes[i]);
    ASSERT_EQ(picture.Pixel(0, 0) >> 24, 0u);
    const size_t mask = offset + 40 + size * size * 4;
    EXPECT_EQ(file[mask + mask_row * (size - 1)] & 0x80, 0x80);
    // The middle is opaque, and its colour sits in the bottom-up rows.
    const uint32_t middle = picture.Pixel(kIconSizes[i] / 2, kIconSizes[i] / 2);
    ASSERT_EQ(middle >> 24, 0xFFu);
    const size_t row = size - 1 - size / 2;
    EXPECT_EQ(Le(file, offset + 40 + (row * size + size / 2) * 4, 4), middle);
  }
}

}  // namespace
}  // namespace vellmora
