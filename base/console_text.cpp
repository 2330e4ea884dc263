/*
 * Switches a Windows console to UTF-8 output; pipes and files are left alone.
 */
#include "base/console_text.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmora {

#ifdef _WIN32
namespace {

// GetConsoleMode fails for a handle that is not a console.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

void ShowUtf8OnConsole() {
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) SetConsoleOutputCP(CP_UTF8);
}
#else
void ShowUtf8OnConsole() {}
#endif

}  // namespace vellmora
