// The cost of hostile files: opening a file of S bytes and selecting every
// object must take time and memory in proportion to S at most, whatever its
// counts, offsets and missing stop bytes say. Each shape is grown from 1 MB to
// 64 MB; the counters give the time and the peak memory per MB of file, which
// must stay flat (or fall) as the file grows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

#include "fixtures/fixture_builder.hpp"
#include "fuzz/hostile_files.hpp"
#include "pictures/platform_loader.hpp"
#include "reader/object_file.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vellmora {
namespace {

using fixture::Bytes;
constexpr int64_t kMegabyte = 1 << 20;
constexpr int kEntries = 255;
// A byte that stops no scan: not 0, not 1, not 0x10.
constexpr uint8_t kFiller = 'A';

// The size of the map chunk for `lists`, which does not depend on the offsets
// that the entries hold.
int32_t MapChunkSize(const std::vector<Bytes>& lists) {
  return static_cast<int32_t>(fixture::Chunk("rsmp", 0, "", fixture::MapData(lists)).size());
}

std::vector<fixture::MapEntry> Entries(int32_t offset, int16_t id) {
  return std::vector<fixture::MapEntry>(kEntries, fixture::MapEntry{offset, id, "x", {}});
}

// Header, then a map whose lists `lists_for(target)` point at `target`, the
// offset right after the map, where `tail` begins.
Bytes MapThen(const std::function<std::vector<Bytes>(int32_t)>& lists_for, const Bytes& tail) {
  const int32_t target = 64 + MapChunkSize(lists_for(0));
  fixture::IffFile file;
  file.AddMap(lists_for(target));
  file.Add(tail);
  return file.bytes();
}

void PadTo(Bytes& bytes, int64_t size) {
  bytes.resize(static_cast<size_t>(size), kFiller);
}

// 255 objects whose one chunk has a label without a zero byte, and no zero
// byte anywhere up to the end of the file.
Bytes LabelWithoutZero(int64_t size) {
  Bytes chunk = fixture::Chunk("OBJD", 1, std::string(64, kFiller), {});
  Bytes file = MapThen(
      [](int32_t at) { return std::vector<Bytes>{fixture::TypeList("OBJD", Entries(at, 1))}; },
      chunk);
  PadTo(file, size);
  return file;
}

// 255 objects linked to one catalogue-strings chunk whose text has no stop
// byte up to the end of the file: every selection scans to the end.
Bytes CatalogueWithoutStopBytes(int64_t size) {
  const Bytes objd = fixture::Chunk("OBJD", 1, "Object", fixture::ObjdData(10, 1, 1, 7));
  Bytes tail = objd;
  const Bytes ctss = fixture::Chunk("CTSS", 7, "", Bytes(5, 2), 0xFFFF);
  tail.insert(tail.end(), ctss.begin(), ctss.end());
  Bytes file = MapThen(
      [&](int32_t at) {
        const int32_t ctss_at = at + static_cast<int32_t>(objd.size());
        return std::vector<Bytes>{fixture::TypeList("OBJD", Entries(at, 1)),
                                  fixture::TypeList("CTSS", {{ctss_at, 7, "", {}}})};
      },
      tail);
  PadTo(file, size);
  return file;
}

// 255 objects, 255 catalogue entries and 255 bitmap entries, all pointing
// at the last byte of the file.
Bytes EntriesAtTheLastByte(int64_t size) {
  const int32_t last = static_cast<int32_t>(size - 1);
  Bytes file = MapThen(
      [last](int32_t) {
        return std::vector<Bytes>{fixture::TypeList("OBJD", Entries(last, 1)),
                                  fixture::TypeList("CTSS", Entries(last, 0)),
                                  fixture::TypeList("BMP_", Entries(last, 0))};
      },
      {});
  PadTo(file, size);
  return file;
}

// The map is the last chunk, its size field says 65535 bytes, and its
// object list runs off the end of the file: the scan and the list reading
// go past the end.
Bytes MapAsTheLastChunk(int64_t size) {
  Bytes lists = fixture::MapData({fixture::TypeList("OBJD", Entries(64, 1))});
  lists.resize(lists.size() - 4);  // the last entry's offset is cut by the end
  const Bytes map = fixture::Chunk("rsmp", 0, "", lists, 0xFFFF);
  fixture::IffFile file;
  PadTo(file.bytes(), size - static_cast<int64_t>(map.size()));
  file.SetMapOffset(static_cast<uint32_t>(file.Add(map)));
  return file.bytes();
}

// 255 objects and 255 bitmap entries that all name one small compressed
// picture of a megapixel.
Bytes OnePictureEverywhere(int64_t size) {
  const Bytes objd = fixture::Chunk("OBJD", 1, "Object", fixture::ObjdData(10, 1, 1, 7));
  Bytes tail = objd;
  const Bytes bmp = fixture::Chunk("BMP_", 7, "", hostile::RunLengthBitmap(1024, 1024));
  tail.insert(tail.end(), bmp.begin(), bmp.end());
  Bytes file = MapThen(
      [&](int32_t at) {
        return std::vector<Bytes>{
            fixture::TypeList("OBJD", Entries(at, 1)),
            fixture::TypeList("BMP_", Entries(at + static_cast<int32_t>(objd.size()), 7))};
      },
      tail);
  PadTo(file, size);
  return file;
}

// The resident memory of this process in kB: now (VmRSS) or at its peak
// since the last reset (VmHWM).
long Kilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// Starts the peak anew from the memory in use now (Linux: "5" to
// clear_refs).
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Large blocks go straight back to the system when freed, so that the memory
// one run frees is not reused unseen by the next and every run's peak counts
// what it allocates (glibc otherwise raises the threshold as it goes).
void ReturnLargeBlocksAtOnce() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
}

// Opens the file as the open command does and selects every entry in turn.
int OpenAndSelectAll(const std::string& path, const std::string& program_folder) {
  HeadlessServices services(PlatformPictureLoader());
  services.SetProgramFolder(program_folder);
  ParseIFF reader(services);
  services.on_select = [&](int s) { ShowObject(reader, services, s); };
  OpenObjectFile(reader, services, path);
  for (int i = 1; i < services.ListCount(); ++i) services.ListSelect(i);
  return services.ListCount();
}

// Reads the file into the reading model, as the tool does: every object with
// its texts, and every picture decoded.
int ReadModel(const std::string& path, const std::string&) {
  return static_cast<int>(ReadObjectFileAt(path, &PlatformPictureLoader()).objects.size());
}

using Opener = int (*)(const std::string& path, const std::string& program_folder);

void RunShape(benchmark::State& state, Bytes (*make)(int64_t), int expected_entries,
              Opener open = OpenAndSelectAll) {
  ReturnLargeBlocksAtOnce();
  const int64_t size = state.range(0) * kMegabyte;
  testing::TempFolder files, program;
  std::string path;
  {
    const Bytes bytes = make(size);
    if (static_cast<int64_t>(bytes.size()) != size) {
      state.SkipWithError("the hostile file came out at the wrong size");
      return;
    }
    path = files.Write("hostile.iff", bytes);
  }
  ResetPeak();
  const long before = Kilobytes("VmRSS:");
  int listed = 0;
  for (auto _ : state) listed = open(path, program.path());
  const long peak = Kilobytes("VmHWM:");
  if (listed != expected_entries) state.SkipWithError("the file did not list what it should");

  const double megabytes = static_cast<double>(state.range(0));
  state.counters["file_MB"] = megabytes;
  state.counters["peak_MB"] = static_cast<double>(peak - before) / 1024.0;
  state.counters["peak_MB_per_MB"] = static_cast<double>(peak - before) / 1024.0 / megabytes;
  state.counters["time_per_MB"] = benchmark::Counter(
      megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LabelWithoutZero(benchmark::State& state) {
  RunShape(state, LabelWithoutZero, kEntries);
}
void BM_CatalogueWithoutStopBytes(benchmark::State& state) {
  RunShape(state, CatalogueWithoutStopBytes, kEntries);
}
void BM_EntriesAtTheLastByte(benchmark::State& state) {
  RunShape(state, EntriesAtTheLastByte, kEntries);
}
void BM_MapAsTheLastChunk(benchmark::State& state) {
  RunShape(state, MapAsTheLastChunk, kEntries);
}
void BM_OnePictureEverywhere(benchmark::State& state) {
  RunShape(state, OnePictureEverywhere, kEntries);
}

void BM_Model_LabelWithoutZero(benchmark::State& state) {
  RunShape(state, LabelWithoutZero, kEntries, ReadModel);
}
void BM_Model_CatalogueWithoutStopBytes(benchmark::State& state) {
  RunShape(state, CatalogueWithoutStopBytes, kEntries, ReadModel);
}
void BM_Model_EntriesAtTheLastByte(benchmark::State& state) {
  RunShape(state, EntriesAtTheLastByte, kEntries, ReadModel);
}
void BM_Model_MapAsTheLastChunk(benchmark::State& state) {
  RunShape(state, MapAsTheLastChunk, kEntries, ReadModel);
}
void BM_Model_OnePictureEverywhere(benchmark::State& state) {
  RunShape(state, OnePictureEverywhere, kEntries, ReadModel);
}

#define VELLMORA_HOSTILE_SIZES \
  RangeMultiplier(2)->Range(1, 64)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_LabelWithoutZero)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_CatalogueWithoutStopBytes)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_EntriesAtTheLastByte)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_MapAsTheLastChunk)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_OnePictureEverywhere)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_Model_LabelWithoutZero)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_Model_CatalogueWithoutStopBytes)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_Model_EntriesAtTheLastByte)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_Model_MapAsTheLastChunk)->VELLMORA_HOSTILE_SIZES;
BENCHMARK(BM_Model_OnePictureEverywhere)->VELLMORA_HOSTILE_SIZES;

}  // namespace
}  // namespace vellmora

BENCHMARK_MAIN();
