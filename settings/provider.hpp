#pragma once

// The platform operations that the value reader calls, behind one small
// interface: the registry's open, query and close, the profile-file string
// and integer reads, and the file search. The reading rules are written once
// against it; each platform (and each test) supplies its own provider.

#include <cstdint>
#include <string>

#include "settings/read_value.hpp"

namespace vellmora::settings {

// An open registry key as a provider hands it out.
using KeyHandle = std::uintptr_t;

// Result codes of the registry functions that the rules look at.
inline constexpr int32_t kErrorSuccess = 0;
inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorMoreData = 234;

// What a read that failed inside the reader returns, in the registry's
// codes: ERROR_NOT_ENOUGH_MEMORY when memory ran out, ERROR_INTERNAL_ERROR
// for any other failure (a provider's exception, a file system error).
inline constexpr int32_t kErrorNotEnoughMemory = 8;
inline constexpr int32_t kErrorInternal = 1359;

// The status left when no platform function was called.
inline constexpr int32_t kStatusNotCalled = 99;

// Root codes of RootKeyFromName beside the predefined registry roots.
inline constexpr uint32_t kRootUnknown = 0;
inline constexpr uint32_t kRootProfileFile = 1;

// The buffer size in characters of a profile string read.
inline constexpr uint32_t kProfileBufferSize = 255;

// Names, paths and default texts cross this interface as UTF-8; a provider
// converts them to the platform's 8-bit code page where the platform needs
// it. The data that QueryValue and ProfileString deliver are the bytes that
// the 8-bit platform functions return (text in the 8-bit code page).
class Provider {
 public:
  virtual ~Provider() = default;

  // Opens `path` under the predefined root `root` for querying values (the
  // 8-bit RegOpenKeyEx with options 0 and query access). Returns 0 and sets
  // `key`, or the platform's error code.
  virtual int32_t OpenKey(uint32_t root, const std::string& path, KeyHandle& key) = 0;

  // Queries the value `name` of an open key (the 8-bit RegQueryValueEx).
  // `data` is never null; `size` holds the bytes available there. Returns 0
  // with `size` set to the bytes stored, 234 with `size` set to the bytes
  // needed when they do not fit, or another error code.
  virtual int32_t QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                             uint32_t& size) = 0;

  // Closes a key that OpenKey opened and returns the close's code.
  virtual int32_t CloseKey(KeyHandle key) = 0;

  // The 8-bit GetPrivateProfileString: copies the value of `key` in
  // `section` of `file` (or `default_text` when the key is missing) into
  // `buffer` of `size` characters, zero-terminated, and returns the number
  // of characters copied without the zero.
  virtual uint32_t ProfileString(const std::string& section, const std::string& key,
                                 const std::string& default_text, char* buffer, uint32_t size,
                                 const std::string& file) = 0;

  // The 8-bit GetPrivateProfileInt: the integer value of `key`, or
  // `default_value` when the key is missing.
  virtual uint32_t ProfileInt(const std::string& section, const std::string& key,
                              int32_t default_value, const std::string& file) = 0;

  // The name of a first file (not a folder, no special attributes) that
  // matches `pattern`, or empty text when none does or the search fails.
  virtual std::string FindFile(const std::string& pattern) = 0;
};

// The provider of this platform: the Win32 functions on Windows, the Wine
// prefix's registry and our own profile reader elsewhere.
Provider& PlatformProvider();

// RootKeyFromName and ReadRegValue on a given provider. Neither lets an
// exception out, the provider's own included: a failing file search finds
// no root, and a read that fails delivers the default with
// kErrorNotEnoughMemory or kErrorInternal (an opened key is closed).
uint32_t RootKeyFromName(const std::string& root, Provider& provider) noexcept;
int32_t ReadRegValue(Provider& provider, std::string root, std::string key_path,
                     std::string value_name, std::string type, RegValue default_value,
                     RegValue& result) noexcept;

}  // namespace vellmora::settings
