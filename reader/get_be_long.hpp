#pragma once

#include <cstdint>

namespace vellmora {

// Combines four bytes, b0 the most significant, into a signed 32-bit value.
// A b0 of 0x80 or more wraps to a negative value; callers that need an
// offset check for that before using the result.
constexpr int32_t GetBELong(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return static_cast<int32_t>(static_cast<uint32_t>(b0) << 24 | static_cast<uint32_t>(b1) << 16 |
                              static_cast<uint32_t>(b2) << 8 | static_cast<uint32_t>(b3));
}

}  // namespace vellmora
