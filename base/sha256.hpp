#pragma once

// SHA-256 (FIPS 180-4): the digests by which the catalogue page names its
// pictures and script, and by which the collection index knows a file's
// contents and a picture's pixels. OpenSSL's where the build has it (every
// Linux build: it uses the processor's SHA instructions); the Windows cross
// build computes it with the portable code here.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vellmora {

using Sha256Digest = std::array<uint8_t, 32>;

// A digest computed piece by piece, for data read in parts.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given; the hasher is spent after it.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Sha256Digest Sha256(std::span<const uint8_t> bytes);
Sha256Digest Sha256(std::string_view text);

// The digest in lowercase hexadecimal, as pictures are named by it.
std::string HexDigest(const Sha256Digest& digest);

}  // namespace vellmora
