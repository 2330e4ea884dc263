/*
 * Turns bytes into lowercase hex text and back, the high half of each byte first, so each function
 * undoes the other.
 */
#include "base/hex.hpp"

namespace vellmora {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// The value of one lowercase hex digit; -1 for any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string HexText(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool BytesFromHex(std::string_view hex, std::span<uint8_t> bytes) {
  // Checked first, so that index 2 * i + 1 below stays inside `hex`.
  if (hex.size() != bytes.size() * 2) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = DigitValue(hex[2 * i]);
    const int low = DigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // "a7" gives high 10 and low 7: 10 << 4 | 7 is 167.
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace vellmora
