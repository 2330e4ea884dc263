// How the reading module compares with the least work that any reader of the
// same file must do: one read of the whole file, and decoding its bitmaps
// from memory.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/temp_files.hpp"
#include "fixtures/sample_file.hpp"
#include "pictures/qt_picture_loader.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora {
namespace {

// The 255-object file with 255 catalogue and 255 bitmap chunks, written once.
struct LargeFixture {
  LargeFixture() { path = folder.Write("large.iff", fixture::LargeFile(255)); }
  testing::TempFolder folder;
  testing::TempFolder program;
  std::string path;
};

LargeFixture& Large() {
  static LargeFixture fixture;
  return fixture;
}

// One open, one read of the whole file, one close.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
  std::fseek(file, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  std::fclose(file);
  return bytes;
}

void BM_ReadWholeFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFile(Large().path));
}
BENCHMARK(BM_ReadWholeFile);

void BM_LoadIFF(benchmark::State& state) {
  QtPictureLoader loader;
  HeadlessServices services(loader);
  ParseIFF reader(services);
  for (auto _ : state) {
    reader.LoadIFF(Large().path);
    benchmark::DoNotOptimize(reader.ObjectCount);
  }
  if (reader.ObjectCount != 255) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadIFF);

// Reading the file once and decoding the same 255 bitmaps from memory.
void BM_ReadAndDecodeInMemory(benchmark::State& state) {
  QtPictureLoader loader;
  HeadlessServices services(loader);
  ParseIFF reader(services);
  reader.LoadIFF(Large().path);
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = ReadWholeFile(Large().path);
    for (int k = 0; k < reader.BitmapCount; ++k) {
      const size_t at = static_cast<size_t>(reader.BitmapOffset[k]);
      const size_t size = bytes[at + 6] * 256u + bytes[at + 7];
      benchmark::DoNotOptimize(
          loader.FromMemory(std::span<const uint8_t>(bytes).subspan(at + 76, size - 76)));
    }
  }
}
BENCHMARK(BM_ReadAndDecodeInMemory);

// The file system's share: creating, writing and deleting 255 files of the
// bitmaps' sizes in the program folder, with nothing read or decoded.
void BM_TemporaryFilesAlone(benchmark::State& state) {
  QtPictureLoader loader;
  HeadlessServices services(loader);
  ParseIFF reader(services);
  reader.LoadIFF(Large().path);
  const std::vector<uint8_t> bytes = ReadWholeFile(Large().path);
  const std::string folder = Large().program.path();
  for (auto _ : state) {
    for (int k = 0; k < reader.BitmapCount; ++k) {
      const size_t at = static_cast<size_t>(reader.BitmapOffset[k]);
      const size_t size = bytes[at + 6] * 256u + bytes[at + 7];
      WriteNewFile(folder + "/Temp" + std::to_string(k) + ".bmp",
                   std::span<const uint8_t>(bytes).subspan(at + 76, size - 76));
    }
    DeleteMatching(folder, "temp*.bmp");
  }
}
BENCHMARK(BM_TemporaryFilesAlone);

// The whole open command from the chosen path to the first object shown.
void BM_OpenSequence(benchmark::State& state) {
  QtPictureLoader loader;
  HeadlessServices services(loader);
  services.SetProgramFolder(Large().program.path());
  ParseIFF reader(services);
  services.on_select = [&](int s) { ShowObject(reader, services, s); };
  for (auto _ : state) {
    OpenObjectFile(reader, services, Large().path);
    benchmark::DoNotOptimize(services.DetailsShown().description);
  }
  if (services.ImageListCount() != 255 || services.ImageListItem(255).IsNull()) {
    state.SkipWithError("the thumbnails did not load");
  }
}
BENCHMARK(BM_OpenSequence);

}  // namespace
}  // namespace vellmora

BENCHMARK_MAIN();
