#pragma once

// The program's texts are UTF-8; file system paths are built from them as
// UTF-8 on every platform (std::string would take the 8-bit code page on
// Windows).

#include <filesystem>
#include <string>

namespace vellmora::settings {

inline std::filesystem::path PathOf(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vellmora::settings
