// libFuzzer target: the whole open command on arbitrary bytes, with QtGui's
// picture loader, followed by a selection of every listed object (see
// CheckOpenSequence). Any broken promise aborts, so that libFuzzer keeps the
// input like a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixtures/fixture_builder.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "fuzz/open_sequence.hpp"
#include "pictures/qt_picture_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The workspace stands in for the program folder and holds the object file.
  static const vellmora::hostile::FuzzWorkspace workspace;
  const std::string path = workspace.folder() + "/object.iff";
  if (!vellmora::fixture::WriteFile(path, {data, data + size})) {
    std::perror("vellmora fuzz: cannot write the object file");
    std::abort();
  }
  vellmora::QtPictureLoader loader;
  const auto broken = vellmora::hostile::CheckOpenSequence(path, workspace.folder(), loader);
  if (!broken.empty()) {
    for (const std::string& promise : broken) std::fprintf(stderr, "broken: %s\n", promise.c_str());
    std::abort();
  }
  return 0;
}
