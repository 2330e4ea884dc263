#include "settings/text_file.hpp"

#include <filesystem>
#include <fstream>

#include "settings/path_text.hpp"

namespace vellmora::settings {

bool ReadTextFile(const std::string& path, std::string& contents) {
  contents.clear();
  std::error_code ec;
  const std::filesystem::path file = PathOf(path);
  // Only regular files: a FIFO or device at the path would block or never end.
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  char block[64 * 1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    contents.append(block, static_cast<size_t>(in.gcount()));
  }
  return !in.bad();
}

}  // namespace vellmora::settings
