/*
 * Asks the system for the running program's own path and cuts off the file name, falling back on
 * the current folder when the path cannot be had.
 */
#include "base/program_folder.hpp"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmora {

namespace fs = std::filesystem;

std::string ExecutableFolder() {
#ifdef _WIN32
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  std::string path(buffer, n);
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  // For C:\viewer.exe cut is 2 and the backslash stays, since C: alone means the current folder on
  // that drive.
  return path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut);
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  fs::path folder = exe.parent_path();
  return folder.empty() ? std::string("/") : folder.string();
#endif
}

}  // namespace vellmora
