#include "base/user_folders.hpp"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the shell's headers need its types.
#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

#include "base/code_page.hpp"
#endif

namespace vellmora {

namespace {
constexpr const char* kProgram = "vellmora";
}  // namespace

#ifdef _WIN32
std::string ProgramUserFolder(UserFolder) {
  PWSTR found = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &found) == S_OK) {
    folder = Wtf8FromUtf16({reinterpret_cast<const char16_t*>(found), std::wcslen(found)});
  }
  CoTaskMemFree(found);  // also when the call failed, as its documentation asks
  if (folder.empty()) return {};
  return folder + "\\" + kProgram;
}
#else
std::string ProgramUserFolder(UserFolder kind) {
  const bool cache = kind == UserFolder::kCache;
  // A relative XDG folder is ignored: the XDG base folders are absolute.
  if (const char* named = std::getenv(cache ? "XDG_CACHE_HOME" : "XDG_CONFIG_HOME");
      named && *named == '/') {
    return std::string(named) + "/" + kProgram;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + (cache ? "/.cache/" : "/.config/") + kProgram;
  }
  return {};
}
#endif

}  // namespace vellmora
