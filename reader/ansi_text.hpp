#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vellmora {

// Decodes 8-bit text from an object file into UTF-8: Windows-1252 (on
// Windows builds, the system's 8-bit code page). The five bytes that
// Windows-1252 leaves unassigned map to the control characters of the same
// value, so every byte gives exactly one character.
std::string DecodeAnsi(std::span<const uint8_t> bytes);

}  // namespace vellmora
