#pragma once

// Writing a file's bytes, given as pieces, through an open handle: every
// piece in order, a short write continued where it stopped.

#include <cstdint>
#include <span>

namespace vellmora {

using WritePieces = std::span<const std::span<const uint8_t>>;

#ifdef _WIN32
// `handle` is a Win32 file HANDLE.
bool WriteAll(void* handle, WritePieces pieces);
#else
// Up to IOV_MAX pieces go in one gathered write.
bool WriteAll(int fd, WritePieces pieces);
#endif

}  // namespace vellmora
