#include "samples/sample_file.hpp"

#include <string_view>
#include <vector>

namespace vellmora::fixture {

namespace {

// A simple picture: a coloured field with a lighter square in the middle.
Bytes Thumbnail(int size, uint32_t field, uint32_t square) {
  return Bitmap(size, size, [=](int x, int y) {
    const bool inside = x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4;
    return inside ? square : field;
  });
}

// The colour of one letter of a drawing, as 0xRRGGBB.
uint32_t DrawingColour(char letter) {
  switch (letter) {
    case '.':
      return 0xDCE6F0;  // pale blue-grey background
    case 'o':
      return 0x4A2E14;  // dark brown outline
    case 'w':
      return 0xD8A860;  // wicker
    case 'd':
      return 0xB07838;  // wicker weave, in shadow
    case 'T':
      return 0xC08040;  // oak, the table top
    case 'B':
      return 0x8A5424;  // oak in shadow, the apron and legs
    case 'S':
      return 0xFFE890;  // the lit lamp shade
    case 'b':
      return 0xC8A040;  // brass
    default:
      return 0xFF00FF;  // a letter without a colour shows up at once
  }
}

// A bitmap drawn as rows of letters, one letter per pixel from the top;
// every row is as wide as the first.
Bytes Drawing(const std::vector<std::string_view>& rows) {
  const int width = static_cast<int>(rows.front().size());
  return Bitmap(width, static_cast<int>(rows.size()), [&](int x, int y) {
    const std::string_view row = rows[static_cast<size_t>(y)];
    return DrawingColour(static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : '?');
  });
}

// A wicker chair from the front, 32 x 32.
Bytes ChairThumbnail() {
  // clang-format off
  return Drawing({
      "................................",
      "................................",
      "..........oooooooooooo..........",
      ".........owwwwwwwwwwwwo.........",
      ".........owddddddddddwo.........",
      ".........owwwwwwwwwwwwo.........",
      ".........owddddddddddwo.........",
      ".........owwwwwwwwwwwwo.........",
      ".........owddddddddddwo.........",
      ".........owwwwwwwwwwwwo.........",
      ".........owddddddddddwo.........",
      ".........owwwwwwwwwwwwo.........",
      ".........owddddddddddwo.........",
      ".........owwwwwwwwwwwwo.........",
      ".........owwo......owwo.........",
      ".........owwo......owwo.........",
      "........oooooooooooooooo........",
      ".......owwwwwwwwwwwwwwwwo.......",
      "......owddddddddddddddddwo......",
      ".....owwwwwwwwwwwwwwwwwwwwo.....",
      ".....oooooooooooooooooooooo.....",
      ".....owdo..owo....owo..owdo.....",
      ".....owdo..owo....owo..owdo.....",
      ".....owdo..owo....owo..owdo.....",
      ".....owdo..owo....owo..owdo.....",
      ".....owdo..ooo....ooo..owdo.....",
      ".....owdo..............owdo.....",
      ".....owdo..............owdo.....",
      ".....owdo..............owdo.....",
      ".....oooo..............oooo.....",
      "................................",
      "................................",
  });
  // clang-format on
}

// An oak table, 32 x 32.
Bytes TableThumbnail() {
  // clang-format off
  return Drawing({
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      ".......oooooooooooooooooo.......",
      ".....ooTTTTTTTTTTTTTTTTTToo.....",
      "...ooTTTTTTTTTTTTTTTTTTTTTToo...",
      "..oTTTTTTTTTTTTTTTTTTTTTTTTTTo..",
      "..oooooooooooooooooooooooooooo..",
      "..oBBBBBBBBBBBBBBBBBBBBBBBBBBo..",
      "..oooooooooooooooooooooooooooo..",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..oBo........oBo..oBBo...",
      "...oBBo..ooo........ooo..oBBo...",
      "...oBBo..................oBBo...",
      "...oBBo..................oBBo...",
      "...oBBo..................oBBo...",
      "...oBBo..................oBBo...",
      "...oooo..................oooo...",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
  });
  // clang-format on
}

// A brass table lamp with its shade lit, 16 x 16.
Bytes LampThumbnail() {
  // clang-format off
  return Drawing({
      "......oooo......",
      ".....oSSSSo.....",
      ".....oSSSSo.....",
      "....oSSSSSSo....",
      "....oSSSSSSo....",
      "...oSSSSSSSSo...",
      "...oooooooooo...",
      ".......oo.......",
      ".......bb.......",
      ".......bb.......",
      ".......bb.......",
      ".......bb.......",
      ".......bb.......",
      ".....oobboo.....",
      "....obbbbbbo....",
      "....oooooooo....",
  });
  // clang-format on
}

}  // namespace

Bytes SampleFile() {
  const std::vector<ObjectItem> objects = {
      {"Chair - Wicker", 128, 120, 32 | 8, 1, 2000},
      {"Table - Oak", 129, 450, 32, 2, 2001},
      {"Lamp - Brass", 130, 85, 8 | 2, 128, 2002},
      {"Mystery Crate", 131, -15536, 0, 0, 2999},
  };
  const std::vector<CatalogItem> catalogs = {
      {2000, "Wicker Chair", "Light, airy and caf\xE9-ready.\r\nSeats one Sim in comfort."},
      {2001, "Oak Table", "Solid oak \x96 built to last \x85 and to be admired."},
      {2002, "Brass Lamp",
       "A warm glow for \xA3"
       "45 of your hard-earned Simoleons."},
  };
  const std::vector<BitmapItem> bitmaps = {
      {2000, ChairThumbnail()},
      {2001, TableThumbnail()},
      {2002, LampThumbnail()},
  };
  return ObjectFile(objects, catalogs, bitmaps);
}

Bytes LargeFile(int count) {
  std::vector<ObjectItem> objects;
  std::vector<CatalogItem> catalogs;
  std::vector<BitmapItem> bitmaps;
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
