/*
 * Draws fixed-size arrays of random bytes from the operating system and turns them into a hex
 * token or a loopback address, with a separate comparison for checking tokens.
 */
#include "serve/token.hpp"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "base/hex.hpp"

namespace vellmora::serve {

namespace {

template <size_t N>
std::array<uint8_t, N> RandomBytes() {
  std::array<uint8_t, N> bytes{};
#ifdef _WIN32
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw std::runtime_error("the system gives no random bytes");
  }
#else
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A signal can interrupt the call before it stores anything, so it is retried; a short count
    // just moves the start of the next request.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("the system gives no random bytes");
    filled += static_cast<size_t>(got);
  }
#endif
  return bytes;
}

}  // namespace

std::string NewToken() {
  return HexText(RandomBytes<32>());
}

std::string NewLoopbackAddress() {
  const std::array<uint8_t, 3> bytes = RandomBytes<3>();
  // The remainder is 0 to 253, so the last part stays within 1 to 254: 253 gives 254, and 255
  // wraps to 2.
  const int last = 1 + bytes[2] % 254;
  return "127." + std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
         std::to_string(last);
}

bool SameToken(std::string_view given, std::string_view token) {
  // The loop below indexes both texts by the token's length.
  if (given.size() != token.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return differ == 0;
}

}  // namespace vellmora::serve
