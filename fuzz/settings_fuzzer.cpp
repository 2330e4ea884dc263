// libFuzzer target: the settings readers on arbitrary text (see
// CheckSettingsReads). Any broken promise aborts, so that libFuzzer keeps the
// input like a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_workspace.hpp"
#include "fuzz/settings_sequence.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vellmora::hostile::FuzzWorkspace workspace;
  const auto broken = vellmora::hostile::CheckSettingsReads(
      std::string_view(reinterpret_cast<const char*>(data), size), workspace.folder());
  if (!broken.empty()) {
    for (const std::string& promise : broken) std::fprintf(stderr, "broken: %s\n", promise.c_str());
    std::abort();
  }
  return 0;
}
