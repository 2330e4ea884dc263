#pragma once

// The reasons the system gives when a file cannot be opened, as the file
// reader reports them: the C library's texts on POSIX systems, the system's
// messages on Windows, where a folder opened as a file is refused access.

#include <string>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#endif

namespace vellmora::testing {

inline std::string MissingFileReason() {
#ifdef _WIN32
  return std::system_category().message(2);  // ERROR_FILE_NOT_FOUND
#else
  return std::generic_category().message(ENOENT);
#endif
}

inline std::string FolderReason() {
#ifdef _WIN32
  return std::system_category().message(5);  // ERROR_ACCESS_DENIED
#else
  return std::generic_category().message(EISDIR);
#endif
}

}  // namespace vellmora::testing
