// libFuzzer target: the whole open command on arbitrary bytes, with QtGui's
// picture loader, followed by a selection of every listed object. Any broken
// promise of the run (see CheckOpenSequence) aborts, so that libFuzzer keeps
// the input like a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture_builder.hpp"
#include "open_sequence.hpp"
#include "qt_picture_loader.hpp"

namespace {

namespace fs = std::filesystem;

// A private folder that stands in for the program folder (the temporary
// thumbnails go there) and holds the object file under test. Removed when the
// fuzzer exits normally.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "vellmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("vellmora fuzz: mkdtemp");
      std::abort();
    }
    folder_ = pattern;
    object_path_ = folder_ + "/object.iff";
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const std::string& folder() const { return folder_; }
  const std::string& object_path() const { return object_path_; }

 private:
  std::string folder_;
  std::string object_path_;
};

Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Workspace& workspace = TheWorkspace();
  if (!vellmora::fixture::WriteFile(workspace.object_path(), {data, data + size})) {
    std::perror("vellmora fuzz: cannot write the object file");
    std::abort();
  }
  vellmora::QtPictureLoader loader;
  const auto broken =
      vellmora::hostile::CheckOpenSequence(workspace.object_path(), workspace.folder(), loader);
  if (!broken.empty()) {
    for (const std::string& promise : broken) std::fprintf(stderr, "broken: %s\n", promise.c_str());
    std::abort();
  }
  return 0;
}
