/*
 * Turns a Windows folder text into a location on this machine, by a direct attribute check on
 * Windows and through the Wine prefix elsewhere. The function-level try blocks turn exceptions
 * into nullopt, since one leaving a noexcept function would terminate the program.
 */
#include "settings/read_value.hpp"

#ifdef _WIN32
#include <windows.h>

#include "base/code_page.hpp"
#else
#include "settings/wine_prefix.hpp"
#endif

namespace vellmora::settings {

#ifdef _WIN32
std::optional<std::string> ResolveFolder(const std::string& windows_path) noexcept try {
  const std::u16string wide = Utf16FromUtf8(windows_path);
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  // A path that exists but names a file is refused too.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  return windows_path;
} catch (...) {
  return std::nullopt;
}
#else
std::optional<std::string> ResolveFolder(const std::string& windows_path) noexcept try {
  return ResolveInPrefix(WinePrefixFolder(), windows_path);
} catch (...) {
  return std::nullopt;
}
#endif

}  // namespace vellmora::settings
