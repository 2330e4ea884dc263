// Writes the object files that the browser test builds its catalogue from
// into a folder. catalogue_test.mjs knows what they hold: keep the two
// together.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/sample_file.hpp"

namespace {

using namespace vellmora::fixture;

// Names and texts that would run a script, or end the page's data block,
// if they were ever read as markup.
Bytes HostileFile() {
  const Bytes picture =
      Bitmap(8, 8, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0xFFFFFFu; });
  return ObjectFile(
      {
          {"<img src=x onerror=alert(1)>", 300, 5, 1, 1, 500},
          {"</script><script>document.title='pwned'</script>", 301, 7, 1, 1, 500},
          {"<img src=x onerror=\"document.title='pwned'\">", 302, 9, 2, 2, 501},
          // A script block ends at "</script" and a space as at "</script>".
          {"</script x", 303, 11, 2, 2, 501},
      },
      {
          {500, "<!-- \"quoted\" & ]]>", "<b>not bold</b>\r\n</script>"},
          {501, "Second", "Shares nothing"},
      },
      {{500, picture}, {501, picture}});
}

// An 8-bit run-length encoded thumbnail.
Bytes PalettedFile() {
  const Bytes picture = PalettedBitmap(
      20, 12, {0x000000, 0x3366CC, 0xFFCC00},
      [](int x, int y) { return uint8_t((x / 5 + y / 4) % 3); }, Rows::kRunLength);
  return ObjectFile({{"Rug - Striped", 400, 250, 2 | 8, 32, 700}}, {{700, "Striped Rug", "Soft."}},
                    {{700, picture}});
}

// One of the files of a folder of many objects: 20 objects, "Item 000" to
// "Item 599" over 30 files, each with its own small thumbnail.
Bytes ManyObjectsFile(int file) {
  std::vector<ObjectItem> objects;
  std::vector<CatalogItem> catalogs;
  std::vector<BitmapItem> bitmaps;
  for (int i = 0; i < 20; ++i) {
    const int number = file * 20 + i;
    char name[16];
    std::snprintf(name, sizeof name, "Item %03d", number);
    const auto id = static_cast<int16_t>(1000 + number);
    objects.push_back({name, id, static_cast<int16_t>(number), 1, 1, id});
    catalogs.push_back({id, name, "One of many."});
    bitmaps.push_back({id, Bitmap(4, 4, [number](int x, int y) {
                         return static_cast<uint32_t>(number * 40503 + x * 16 + y) & 0xFFFFFF;
                       })});
  }
  return ObjectFile(objects, catalogs, bitmaps);
}

bool WriteManyObjects(const std::string& folder) {
  bool ok = true;
  for (int file = 0; file < 30; ++file) {
    ok = ok && WriteFile(folder + "/many-" + std::to_string(file) + ".iff", ManyObjectsFile(file));
  }
  return ok;
}

}  // namespace

// make-catalogue-fixtures FOLDER: the files the test's checks are about.
// make-catalogue-fixtures --many FOLDER: 600 objects in 30 files, more than
// the page shows at once.
int main(int argc, char** argv) {
  const bool many = argc == 3 && std::string(argv[1]) == "--many";
  if (argc != 2 && !many) {
    std::fprintf(stderr, "usage: make-catalogue-fixtures [--many] FOLDER\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  if (many) {
    std::filesystem::create_directories(folder);
    if (WriteManyObjects(folder)) return 0;
    std::fprintf(stderr, "make-catalogue-fixtures: cannot write into %s\n", folder.c_str());
    return 1;
  }
  std::filesystem::create_directories(folder + "/nested");
  const bool ok = WriteFile(folder + "/sample.iff", SampleFile()) &&
                  WriteFile(folder + "/hostile.iff", HostileFile()) &&
                  WriteFile(folder + "/nested/rug.IFF", PalettedFile()) &&
                  WriteFile(folder + "/broken.iff", TextBytes("not an object file"));
  if (!ok) std::fprintf(stderr, "make-catalogue-fixtures: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
