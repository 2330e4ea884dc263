#include "cli/picture_pass.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vellmora::cli {

namespace fs = std::filesystem;

namespace {

bool IffName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return ext == ".iff";
}

void Walk(const fs::path& folder, std::vector<std::string>& files) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code type_error;
    if (it->is_regular_file(type_error) && IffName(it->path())) {
      files.push_back(it->path().string());
    }
  }
  if (ec) std::cerr << "cannot list " << folder.string() << ": " << ec.message() << "\n";
}

}  // namespace

bool FindObjectFiles(const std::vector<std::string>& paths, std::vector<std::string>& files,
                     std::string& error) {
  for (const std::string& path : paths) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
      error = path + ": no such file or folder";
      return false;
    }
    if (fs::is_directory(status)) {
      Walk(path, files);
    } else {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  return true;
}

void ForEachFile(size_t count, const std::function<void(size_t)>& work,
                 const std::function<void(size_t)>& done) {
  for (size_t i = 0; i < count; ++i) {
    work(i);
    done(i);
  }
}

}  // namespace vellmora::cli
