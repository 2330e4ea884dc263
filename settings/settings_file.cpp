#include "settings/settings_file.hpp"

#include "base/limits.hpp"
#include "base/whole_file.hpp"

namespace vellmora::settings {

bool ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes) {
  // Why a file is not read makes no difference to the reader: a missing,
  // foreign or oversized file holds no keys and no values.
  return ReadWholeFile(path, kMaxSettingsFileBytes, bytes).ok();
}

}  // namespace vellmora::settings
