#pragma once

// Writing a file's bytes, given as pieces, through an open handle: every
// piece in order, a short write continued where it stopped.

#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.hpp"

namespace vellmora {

using WritePieces = std::span<const std::span<const uint8_t>>;

// kOk, or kCannotWrite naming `path` (the file as the user knows it) with the
// system's reason.
#ifdef _WIN32
// `handle` is a Win32 file HANDLE.
OutcomeRecord WriteAll(void* handle, WritePieces pieces, const std::string& path);
#else
// Up to IOV_MAX pieces go in one gathered write.
OutcomeRecord WriteAll(int fd, WritePieces pieces, const std::string& path);
#endif

}  // namespace vellmora
