#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellmora {

// The one way the program reads a whole file into memory. Reads every byte of
// the regular file at `path` into `bytes` when it holds at most `max_bytes`;
// otherwise, or when the file cannot be opened, returns false with the reason
// in `error` and `bytes` empty. The cap is the caller's: each caller names the
// limit (base/limits.hpp) that fits what it reads.
bool ReadWholeFile(const std::string& path, int64_t max_bytes, std::vector<uint8_t>& bytes,
                   std::string& error);
#ifdef _WIN32
// The same by the file's wide-character name, for a name that the ANSI code
// page cannot hold (FileReader::Open).
bool ReadWholeFile(const std::wstring& path, int64_t max_bytes, std::vector<uint8_t>& bytes,
                   std::string& error);
#endif

}  // namespace vellmora
