#pragma once

// The registry and profile files that the settings reader reads whole:
// through the one whole-file read of base/, bounded by kMaxSettingsFileBytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::settings {

// Reads the whole regular file at `path` into `bytes`. Returns false,
// leaving `bytes` empty, when it is missing, not a regular file, larger
// than kMaxSettingsFileBytes or cannot be read.
bool ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes);

// The bytes of a file as 8-bit text.
inline std::string_view TextView(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace vellmora::settings
