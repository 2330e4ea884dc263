#pragma once

// The system's reason for a failed call, in the words the outcomes of the
// files layer carry it ("No such file or directory").

#include <string>

namespace vellmora {

// The reason for `code`: an errno value, or on Windows a Win32 error code.
std::string SystemReason(int code);

// The reason for the last failed call of this thread (errno, or on Windows
// GetLastError).
std::string LastSystemReason();

}  // namespace vellmora
