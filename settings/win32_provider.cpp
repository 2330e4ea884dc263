// The provider of Windows builds: the 8-bit Win32 registry, profile and file
// search functions.
#include <windows.h>

#include "base/code_page.hpp"
#include "settings/provider.hpp"

namespace vellmora::settings {

namespace {

// The game's 32-bit installer writes its key in the 32-bit view of the
// registry; a 64-bit build asks for that view explicitly.
#ifdef _WIN64
constexpr REGSAM kAccess = KEY_QUERY_VALUE | KEY_WOW64_32KEY;
#else
constexpr REGSAM kAccess = KEY_QUERY_VALUE;
#endif

// The predefined root handles are 32-bit values, sign-extended in 64-bit
// builds (HKEY_LOCAL_MACHINE is (HKEY)(ULONG_PTR)(LONG)0x80000002).
HKEY RootHandle(uint32_t root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

HKEY KeyOf(KeyHandle key) {
  return reinterpret_cast<HKEY>(key);
}

// Attributes a file found by the search must not have.
constexpr DWORD kSpecial = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

class WindowsProvider final : public Provider {
 public:
  int32_t OpenKey(uint32_t root, const std::string& path, KeyHandle& key) override {
    HKEY opened = nullptr;
    const LONG code =
        RegOpenKeyExA(RootHandle(root), ToCodePage(path).c_str(), 0, kAccess, &opened);
    if (code == ERROR_SUCCESS) key = reinterpret_cast<KeyHandle>(opened);
    return static_cast<int32_t>(code);
  }

  int32_t QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                     uint32_t& size) override {
    DWORD type = 0;
    DWORD bytes = size;
    const LONG code =
        RegQueryValueExA(KeyOf(key), ToCodePage(name).c_str(), nullptr, &type, data, &bytes);
    size = bytes;
    return static_cast<int32_t>(code);
  }

  int32_t CloseKey(KeyHandle key) override { return static_cast<int32_t>(RegCloseKey(KeyOf(key))); }

  uint32_t ProfileString(const std::string& section, const std::string& key,
                         const std::string& default_text, char* buffer, uint32_t size,
                         const std::string& file) override {
    return GetPrivateProfileStringA(ToCodePage(section).c_str(), ToCodePage(key).c_str(),
                                    ToCodePage(default_text).c_str(), buffer, size,
                                    ToCodePage(file).c_str());
  }

  uint32_t ProfileInt(const std::string& section, const std::string& key, int32_t default_value,
                      const std::string& file) override {
    return GetPrivateProfileIntA(ToCodePage(section).c_str(), ToCodePage(key).c_str(),
                                 default_value, ToCodePage(file).c_str());
  }

  std::string FindFile(const std::string& pattern) override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(ToCodePage(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string name;
    do {
      if ((found.dwFileAttributes & kSpecial) == 0) name = FromCodePage(found.cFileName);
    } while (name.empty() && FindNextFileA(search, &found));
    FindClose(search);
    return name;
  }
};

}  // namespace

Provider& PlatformProvider() {
  static WindowsProvider provider;
  return provider;
}

}  // namespace vellmora::settings
