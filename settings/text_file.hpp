#pragma once

#include <string>

namespace vellmora::settings {

// Reads the whole regular file at `path` into `contents`. Returns false,
// leaving `contents` empty, when it is missing, not a regular file, larger
// than kMaxSettingsFileBytes or cannot be read.
bool ReadTextFile(const std::string& path, std::string& contents);

}  // namespace vellmora::settings
