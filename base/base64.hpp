#pragma once

// Standard base64 (RFC 4648, with '=' padding): the pictures inlined in a web
// page, and the bytes of a path that is not UTF-8 in JSON output.

#include <cstdint>
#include <span>
#include <string>

namespace vellmora {

std::string Base64(std::span<const uint8_t> bytes);

}  // namespace vellmora
