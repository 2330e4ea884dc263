#pragma once

#include <string>
#include <vector>

#include "fixtures/fixture_builder.hpp"

namespace vellmora::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  // A fresh folder in `parent` instead.
  explicit TempFolder(const std::string& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` to a file in the folder and returns its full path.
  std::string Write(const std::string& name, const fixture::Bytes& bytes) const;
  // The names of the entries in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// The whole of a file of a test as text, read by the program's own
// ReadWholeFile; empty when it cannot be read.
std::string ReadAll(const std::string& path);

}  // namespace vellmora::testing
