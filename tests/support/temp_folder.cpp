/*
 * Gives each test a folder of its own, with helpers to fill, list and read it. The constructor
 * claims a random name, and the destructor removes the folder with its contents. Failures to
 * create or write throw, while those during removal are ignored.
 */
#include "tests/support/temp_folder.hpp"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "base/whole_file.hpp"

namespace vellmora::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::path(parent) / ("vellmora-test-" + std::to_string(random()));
    std::error_code ec;
    // Returns false when the name is already taken, so an existing folder is never adopted and
    // later deleted; another name is tried instead.
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + parent);
}

TempFolder::~TempFolder() {
  // Errors go into `ec` because an exception leaving a destructor would end the program.
  std::error_code ec;
  // Make read-only folders writable again so that they can be removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const fixture::Bytes& bytes) const {
  const std::string full = path_ + "/" + name;
  if (!fixture::WriteFile(full, bytes)) throw std::runtime_error("cannot write " + full);
  return full;
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so tests could not compare the list without this.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  // Far more than any file a test writes or reads.
  constexpr int64_t kMaxTestFileBytes = int64_t{1} << 30;
  std::vector<uint8_t> bytes;
  ReadWholeFile(path, kMaxTestFileBytes, bytes);
  return {bytes.begin(), bytes.end()};
}

}  // namespace vellmora::testing
