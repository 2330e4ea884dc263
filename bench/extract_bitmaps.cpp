// Writes the data of every bitmap chunk of the object files under a folder as
// .bmp files into one folder, as a user would have extracted them, so that an
// image converter can be timed on the same pictures the tool exports.
// Usage: extract-bitmaps OBJECT_FOLDER BMP_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/file_reader.hpp"
#include "base/temp_files.hpp"
#include "reader/iff_layout.hpp"
#include "reader/parse_iff.hpp"
#include "ui/headless/headless_services.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: extract-bitmaps OBJECT_FOLDER BMP_FOLDER\n");
    return 2;
  }
  fs::create_directories(argv[2]);
  vellmora::NullPictureLoader loader;
  int written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file() || entry.path().extension() != ".iff") continue;
    vellmora::HeadlessServices services(loader);
    vellmora::ParseIFF reader(services);
    reader.iffname = entry.path().string();  // what the open command stores
    reader.LoadIFF(reader.iffname);
    const std::vector<int32_t> sizes = vellmora::BitmapChunkSizes(reader);
    vellmora::FileReader file;
    if (!file.Open(entry.path().string()).ok()) continue;
    for (int k = 0; k < reader.BitmapCount; ++k) {
      const int64_t data = sizes[k] - vellmora::iff::kChunkHeaderSize;
      if (data <= 0) continue;
      const auto bytes = file.Bytes(reader.BitmapOffset[k] + vellmora::iff::kChunkHeaderSize, data);
      const std::string name = std::string(argv[2]) + "/" + entry.path().stem().string() + "-" +
                               std::to_string(k) + ".bmp";
      written += vellmora::WriteNewFile(name, bytes).ok() ? 1 : 0;
    }
  }
  std::printf("%d bitmaps\n", written);
  return 0;
}
