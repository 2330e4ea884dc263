#include "samples/sample_file.hpp"

namespace vellmora::fixture {

namespace {

// A simple picture: a coloured field with a lighter square in the middle.
Bytes Thumbnail(int size, uint32_t field, uint32_t square) {
  return Bitmap(size, size, [=](int x, int y) {
    const bool inside = x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4;
    return inside ? square : field;
  });
}

}  // namespace

Bytes SampleFile() {
  const std::vector<ObjectSpec> objects = {
      {"Chair - Wicker", 128, 120, 32 | 8, 1, 2000},
      {"Table - Oak", 129, 450, 32, 2, 2001},
      {"Lamp - Brass", 130, 85, 8 | 2, 128, 2002},
      {"Mystery Crate", 131, -15536, 0, 0, 2999},
  };
  const std::vector<CatalogSpec> catalogs = {
      {2000, "Wicker Chair", "Light, airy and caf\xE9-ready.\r\nSeats one Sim in comfort."},
      {2001, "Oak Table", "Solid oak \x96 built to last \x85 and to be admired."},
      {2002, "Brass Lamp",
       "A warm glow for \xA3"
       "45 of your hard-earned Simoleons."},
  };
  const std::vector<BitmapSpec> bitmaps = {
      {2000, Thumbnail(32, 0x2060A0, 0xE0E0E0)},
      {2001, Thumbnail(32, 0x806020, 0xF0C080)},
      {2002, Thumbnail(16, 0xA08000, 0xFFFF80)},
  };
  return ObjectFile(objects, catalogs, bitmaps);
}

Bytes LargeFile(int count) {
  std::vector<ObjectSpec> objects;
  std::vector<CatalogSpec> catalogs;
  std::vector<BitmapSpec> bitmaps;
  for (int i = 0; i < count; ++i) {
    const int16_t id = static_cast<int16_t>(1000 + i);
    objects.push_back({"Object " + std::to_string(i), static_cast<int16_t>(128 + i),
                       static_cast<int16_t>(10 * i), static_cast<uint8_t>(1u << (i % 8)),
                       static_cast<uint8_t>(1u << ((i + 3) % 8)), id});
    // About 4 KB of text, as in a long catalogue entry.
    catalogs.push_back({id, "Catalogue name " + std::to_string(i),
                        std::string(4000, static_cast<char>('a' + i % 26))});
    // 36 x 36 pixels of 24 bits: about 4 KB of bitmap file.
    bitmaps.push_back({id, Thumbnail(36, 0x102030u * static_cast<uint32_t>(i % 7 + 1), 0xFFFFFF)});
  }
  return ObjectFile(objects, catalogs, bitmaps);
}

}  // namespace vellmora::fixture
