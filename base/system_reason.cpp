/*
 * Turns error codes into text through the standard library's category for each platform.
 * LastSystemReason reads the thread's current code, so call it before another system call replaces
 * that.
 */
#include "base/system_reason.hpp"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace vellmora {

#ifdef _WIN32
std::string SystemReason(int code) {
  return std::system_category().message(code);
}

std::string LastSystemReason() {
  return SystemReason(static_cast<int>(GetLastError()));
}
#else
std::string SystemReason(int code) {
  return std::generic_category().message(code);
}

std::string LastSystemReason() {
  return SystemReason(errno);
}
#endif

}  // namespace vellmora
