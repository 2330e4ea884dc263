#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellmora::hostile {

// A private folder for the files that a fuzz target writes and reads (the
// object file and the temporary thumbnails, or a Wine prefix's registry file
// and a profile file). Removed when the fuzzer exits normally; TMPDIR chooses
// where it goes.
class FuzzWorkspace {
 public:
  FuzzWorkspace() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("vellmora fuzz: mkdtemp");
      std::abort();
    }
    folder_ = pattern;
  }
  ~FuzzWorkspace() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FuzzWorkspace(const FuzzWorkspace&) = delete;
  FuzzWorkspace& operator=(const FuzzWorkspace&) = delete;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace vellmora::hostile
