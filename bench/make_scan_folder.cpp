// Writes a downloads folder for timing `vellmora scan`: COUNT object files of
// 1 to 20 objects each, every object with catalogue text and a 32 x 32
// thumbnail, spread over a few subfolders. The same COUNT always gives the
// same files.
// Usage: make-scan-folder FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "fixtures/fixture_builder.hpp"

namespace {

using namespace vellmora::fixture;

Bytes ObjectFileNumber(int n, std::minstd_rand& random) {
  const int objects = 1 + static_cast<int>(random() % 20);
  std::vector<ObjectItem> items;
  std::vector<CatalogItem> catalogs;
  std::vector<BitmapItem> bitmaps;
  for (int i = 0; i < objects; ++i) {
    const auto id = static_cast<int16_t>(1000 + i);
    const std::string name = "Object " + std::to_string(n) + "." + std::to_string(i);
    const uint32_t tint = static_cast<uint32_t>(random()) & 0xFFFFFF;
    items.push_back({name, id, static_cast<int16_t>(random() % 5000),
                     static_cast<uint8_t>(1u << (random() % 8)),
                     static_cast<uint8_t>(1u << (random() % 8)), id});
    catalogs.push_back({id, name,
                        "A fine thing for any home, number " + std::to_string(i) +
                            ".\r\nMade to last, priced to sell."});
    bitmaps.push_back({id, Bitmap(32, 32, [tint](int x, int y) { return tint ^ (x * 8 + y); })});
  }
  return ObjectFile(items, catalogs, bitmaps);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: make-scan-folder FOLDER COUNT\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  std::minstd_rand random(20261213);
  for (int n = 0; n < count; ++n) {
    const std::filesystem::path sub = folder / ("batch-" + std::to_string(n % 10));
    std::filesystem::create_directories(sub);
    const std::string path = (sub / ("object-" + std::to_string(n) + ".iff")).string();
    if (!WriteFile(path, ObjectFileNumber(n, random))) {
      std::fprintf(stderr, "make-scan-folder: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
