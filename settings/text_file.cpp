#include "settings/text_file.hpp"

#include <filesystem>
#include <fstream>

#include "base/limits.hpp"
#include "settings/path_text.hpp"

namespace vellmora::settings {

bool ReadTextFile(const std::string& path, std::string& contents) {
  contents.clear();
  std::error_code ec;
  const std::filesystem::path file = PathOf(path);
  // Only regular files: a FIFO or device at the path would block or never end.
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > static_cast<std::uintmax_t>(kMaxSettingsFileBytes)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The size is checked again as the file is read: it may grow meanwhile.
  char block[64 * 1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    contents.append(block, static_cast<size_t>(in.gcount()));
    if (contents.size() > static_cast<size_t>(kMaxSettingsFileBytes)) {
      contents.clear();
      return false;
    }
  }
  if (in.bad()) contents.clear();
  return !in.bad();
}

}  // namespace vellmora::settings
