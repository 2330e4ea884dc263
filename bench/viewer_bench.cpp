// The viewer with the 255-object, 255-bitmap file: the time from the open
// command (path given) to the first object shown, against reading the file
// and decoding its bitmaps in memory (target: at most 2.5 times); and the
// peak memory after that load against the same program before any load
// (target: at most 20 MB more).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/sample_file.hpp"
#include "pictures/qt_picture_loader.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"
#include "ui/qt/dialogs.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/qt_services.hpp"

namespace vellmora {
namespace {

constexpr int kObjects = 255;

// The viewer as the program runs it, on screen (offscreen when no display
// is named), with the large file written once.
struct Viewer {
  Viewer() : window(dialogs, loader) {
    path = folder.Write("large.iff", fixture::LargeFile(kObjects));
    window.services().SetProgramFolder(program.path());
    window.show();
    QCoreApplication::processEvents();
  }
  testing::TempFolder folder;
  testing::TempFolder program;
  std::string path;
  QtPictureLoader loader;
  QtDialogs dialogs;
  MainWindow window;
};

Viewer* viewer = nullptr;

// The open command with the path given, until the first object is shown:
// the details are set and the window has painted them.
void OpenAndShow() {
  viewer->window.OpenPath(QString::fromStdString(viewer->path));
  QCoreApplication::processEvents();
}

bool FirstObjectShown() {
  const auto* list = viewer->window.findChild<QListWidget*>("List1");
  return list && list->count() == kObjects && list->currentRow() == 0 &&
         viewer->window.services().ImageListCount() == kObjects &&
         !viewer->window.services().ImageListItem(kObjects).IsNull();
}

// The peak resident memory of this process so far, in kB (VmHWM).
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// One open, one read of the whole file, one close.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::fseek(file, 0, SEEK_END);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0L, std::ftell(file))));
  std::fseek(file, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  std::fclose(file);
  return bytes;
}

// The least work any viewer of the file must do: read it once and decode
// its bitmaps from memory.
class ReadAndDecode {
 public:
  explicit ReadAndDecode(const std::string& path) : path_(path), services_(loader_) {
    ParseIFF reader(services_);
    reader.LoadIFF(path);
    for (int k = 0; k < reader.BitmapCount; ++k) offsets_.push_back(reader.BitmapOffset[k]);
  }
  size_t Run() {
    const std::vector<uint8_t> bytes = ReadWholeFile(path_);
    size_t decoded = 0;
    for (int32_t at : offsets_) {
      const size_t start = static_cast<size_t>(at);
      if (start + 76 > bytes.size()) continue;
      const size_t size =
          std::min<size_t>(bytes[start + 6] * 256u + bytes[start + 7], bytes.size() - start);
      if (size <= 76) continue;
      const Picture p =
          loader_.FromMemory(std::span<const uint8_t>(bytes).subspan(start + 76, size - 76));
      decoded += p.IsNull() ? 0 : 1;
    }
    return decoded;
  }

 private:
  std::string path_;
  QtPictureLoader loader_;
  HeadlessServices services_;
  std::vector<int32_t> offsets_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Starts the peak anew from the memory in use now (Linux: "5" to
// clear_refs), so that writing the test file does not count as the viewer's.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Registered first, so that nothing else has been loaded before it.
void BM_ViewerPeakMemory(benchmark::State& state) {
  ResetPeak();
  const long before = PeakKilobytes();
  for (auto _ : state) OpenAndShow();
  const long after = PeakKilobytes();
  if (!FirstObjectShown()) state.SkipWithError("the file did not open");
  state.counters["peak_before_MB"] = before / 1024.0;
  state.counters["peak_after_MB"] = after / 1024.0;
  state.counters["increase_MB"] = (after - before) / 1024.0;
}
BENCHMARK(BM_ViewerPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecodeInMemory(benchmark::State& state) {
  ReadAndDecode baseline(viewer->path);
  for (auto _ : state) benchmark::DoNotOptimize(baseline.Run());
  if (baseline.Run() != kObjects) state.SkipWithError("the bitmaps did not decode");
}
BENCHMARK(BM_ReadAndDecodeInMemory)->Unit(benchmark::kMillisecond);

// Also reports the ratio to the baseline, timed here as a median of runs.
void BM_OpenToFirstObjectShown(benchmark::State& state) {
  ReadAndDecode baseline(viewer->path);
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(baseline.Run());
    runs.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  const double baseline_seconds = runs[runs.size() / 2];

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) OpenAndShow();
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!FirstObjectShown()) state.SkipWithError("the file did not open");
  state.counters["read_decode_ms"] = baseline_seconds * 1000;
  state.counters["times_read_decode"] =
      seconds / static_cast<double>(state.iterations()) / baseline_seconds;
}
BENCHMARK(BM_OpenToFirstObjectShown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellmora

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  auto owned = std::make_unique<vellmora::Viewer>();
  vellmora::viewer = owned.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
