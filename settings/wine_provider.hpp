#pragma once

// The provider for platforms beside Wine: the registry of the Wine prefix,
// read from the files wineserver writes, our own profile reader and file
// search. It only ever reads.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/provider.hpp"
#include "settings/wine_registry.hpp"

namespace vellmora::settings {

class WineProvider final : public Provider {
 public:
  // Reads the registry of `prefix`, or of WinePrefixFolder() at each open
  // when none is given.
  explicit WineProvider(std::optional<std::string> prefix = std::nullopt);

  // HKLM from system.reg, HKCU from user.reg, HKU\.Default from
  // userdef.reg; every other root reports a missing key. In a 64-bit
  // prefix a key under HKLM\Software is looked for under
  // Software\Wow6432Node first, where 32-bit programs see it.
  int32_t OpenKey(uint32_t root, const std::string& path, KeyHandle& key) override;
  // The bytes that the 8-bit query returns: text types (REG_SZ,
  // REG_EXPAND_SZ, REG_MULTI_SZ) in Windows-1252 with their zero, the
  // stored bytes for every other type.
  int32_t QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                     uint32_t& size) override;
  int32_t CloseKey(KeyHandle key) override;
  uint32_t ProfileString(const std::string& section, const std::string& key,
                         const std::string& default_text, char* buffer, uint32_t size,
                         const std::string& file) override;
  uint32_t ProfileInt(const std::string& section, const std::string& key, int32_t default_value,
                      const std::string& file) override;
  std::string FindFile(const std::string& pattern) override;

  // The number of keys opened and not yet closed.
  size_t OpenKeyCount() const { return open_.size(); }

 private:
  std::optional<std::string> prefix_;
  std::map<KeyHandle, std::vector<RegistryValue>> open_;
  KeyHandle next_handle_ = 1;
};

// The bytes an 8-bit query returns for a stored value.
std::string QueryBytes(const RegistryValue& value);

}  // namespace vellmora::settings
