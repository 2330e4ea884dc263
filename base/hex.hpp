#pragma once

// Bytes as lowercase hexadecimal text and back: how digests name pictures
// and how the web app's token is written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellmora {

// Two lowercase hex digits for each byte.
std::string HexText(std::span<const uint8_t> bytes);

// Fills `bytes` from `hex`, which must be exactly two lowercase hex digits
// a byte; false (with `bytes` left partly written) when it is not.
bool BytesFromHex(std::string_view hex, std::span<uint8_t> bytes);

}  // namespace vellmora
