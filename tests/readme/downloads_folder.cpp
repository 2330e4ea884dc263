/*
 * Draws tiny pictures pixel by pixel, packs them with object rows and texts into object files in
 * memory, and writes those and a text file under one folder. The kitchen's bytes are written whole
 * and cut in half, and a second build with another price and text gives the remake. Writing stops
 * at the first failure, which the caller sees as false.
 */
#include "tests/readme/downloads_folder.hpp"

#include <filesystem>
#include <fstream>

#include "fixtures/sample_file.hpp"

namespace vellmora::testing {

namespace {

using namespace fixture;

constexpr uint32_t kBackground = 0xDCE6F0;  // the sample's pale blue-grey
constexpr uint8_t kKitchen = 1, kBedroom = 2, kLivingRoom = 8;
constexpr uint8_t kSurfaces = 2, kAppliances = 4, kDecorative = 32;

// Right and bottom are excluded: the fridge's 9, 2, 23, 30 covers x 9 to 22 and y 2 to 29, hence
// its outline at 22 and 29.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// A tall cream fridge with a freezer door and two handles, 32 x 32.
Bytes FridgeThumbnail() {
  return Bitmap(32, 32, [](int x, int y) -> uint32_t {
    if (!Inside(x, y, 9, 2, 23, 30)) return kBackground;
    if (x == 9 || x == 22 || y == 2 || y == 29 || y == 11) return 0x5A6470;  // outline, door gap
    if (x == 19 && (Inside(x, y, 19, 5, 20, 9) || Inside(x, y, 19, 14, 20, 20))) return 0x9AA4B0;
    return 0xF4ECD0;
  });
}

// A counter with a tiled top and two cupboard doors, 32 x 32.
Bytes CounterThumbnail() {
  return Bitmap(32, 32, [](int x, int y) -> uint32_t {
    // Rows 12 to 15 lie above the body's box, so the background test would swallow them if it came
    // first. At (4, 12) the sum is 1 + 6, odd and pale; at (8, 12) it is 2 + 6, even and blue.
    if (Inside(x, y, 3, 12, 29, 16)) return (x / 4 + y / 2) % 2 ? 0xE0E8F0 : 0x5080B0;  // tiles
    if (!Inside(x, y, 4, 16, 28, 28)) return kBackground;
    if (x == 4 || x == 27 || x == 15 || x == 16 || y == 27) return 0x6A4020;
    return 0xB07838;
  });
}

// A striped rug, 8-bit and run-length encoded as many downloads are.
Bytes RugThumbnail() {
  return PalettedBitmap(
      32, 20, {0xDCE6F0, 0x3366CC, 0xFFCC00, 0xA03030},
      [](int x, int y) -> uint8_t {
        if (y < 3 || y >= 17 || x < 2 || x >= 30) return 0;
        // Stays within palette entries 1 to 3: x = 2 gives 1, x = 4 gives 2, x = 8 gives 3 and x =
        // 12 gives 1 again.
        return static_cast<uint8_t>(1 + (x / 4) % 3);
      },
      Rows::kRunLength);
}

// 3000 and 3001 tie each object's row to its text and picture, so a number must change in all
// three lists together.
Bytes KitchenFile(int16_t fridge_price, const std::string& fridge_text) {
  return ObjectFile(
      {
          {"Fridge - Retro", 200, fridge_price, kKitchen, kAppliances, 3000},
          {"Counter - Tiled", 201, 340, kKitchen, kSurfaces, 3001},
      },
      {
          {3000, "Retro Fridge", fridge_text},
          {3001, "Tiled Counter", "Room for every pot and pan."},
      },
      {{3000, FridgeThumbnail()}, {3001, CounterThumbnail()}});
}

Bytes RugFile() {
  return ObjectFile({{"Rug - Striped", 400, 250, kLivingRoom | kBedroom, kDecorative, 700}},
                    {{700, "Striped Rug", "Soft underfoot, bold on the eye."}},
                    {{700, RugThumbnail()}});
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Flushed before the state is read, so that a failed write of buffered text counts; a failed
  // open gives false too.
  return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteDownloadsFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder + "/forum", error);
  const Bytes sample = SampleFile();
  const Bytes kitchen = KitchenFile(600, "Keeps the milk cold and the kitchen stylish.");
  // The first half of a download, as a browser leaves a file it could not finish.
  const Bytes cut_short(kitchen.begin(), kitchen.begin() + static_cast<long>(kitchen.size() / 2));
  return WriteFile(folder + "/wicker-set.iff", sample) &&
         WriteFile(folder + "/wicker-set (1).iff", sample) &&
         WriteFile(folder + "/half-download.iff", cut_short) &&
         WriteText(folder + "/readme.txt",
                   "Put the .iff files in the game's downloads folder.\n") &&
         WriteFile(folder + "/forum/kitchen.iff", kitchen) &&
         WriteFile(folder + "/forum/kitchen-v2.iff",
                   KitchenFile(550, "Keeps the milk cold, now for less.")) &&
         WriteFile(folder + "/forum/Rug - Striped.IFF", RugFile());
}

}  // namespace vellmora::testing
