#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.hpp"

namespace vellmora {

// The one way the program reads a whole file into memory. Reads every byte of
// the regular file at `path` into `bytes` when it holds at most `max_bytes`
// (kOk); otherwise kTooLarge, or kCannotOpen with the system's reason, and
// `bytes` empty. The cap is the caller's: each caller names the limit
// (base/limits.hpp) that fits what it reads.
OutcomeRecord ReadWholeFile(const std::string& path, int64_t max_bytes,
                            std::vector<uint8_t>& bytes);
#ifdef _WIN32
// The same by the file's wide-character name, for a name that the ANSI code
// page cannot hold (FileReader::Open); the outcome names it in UTF-8.
OutcomeRecord ReadWholeFile(const std::wstring& path, int64_t max_bytes,
                            std::vector<uint8_t>& bytes);
#endif

}  // namespace vellmora
