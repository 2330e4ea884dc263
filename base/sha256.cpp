/*
 * Computes SHA-256 digests, through OpenSSL's EVP interface when VELLMORA_WITH_OPENSSL is defined
 * and with its own block arithmetic otherwise. Both variants define the same Sha256Hasher members
 * around a private State, so the one-call functions at the end work over either. Data goes through
 * Update, in pieces of any size, into that state; Finish then closes the computation and reads the
 * digest out. Finish changes the state and nothing resets it, so each digest needs a new hasher.
 */
#include "base/sha256.hpp"

#include "base/hex.hpp"

#include <algorithm>
#include <vector>

#ifdef VELLMORA_WITH_OPENSSL
#include <openssl/evp.h>

#include <new>
#endif

namespace vellmora {

#ifdef VELLMORA_WITH_OPENSSL

struct Sha256Hasher::State {
  EVP_MD_CTX* context = nullptr;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is released here;
    // freeing a null one does nothing.
    EVP_MD_CTX_free(state_->context);
    throw std::bad_alloc();
  }
}

Sha256Hasher::~Sha256Hasher() {
  EVP_MD_CTX_free(state_->context);
}

void Sha256Hasher::Update(std::span<const uint8_t> bytes) {
  EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
}

Sha256Digest Sha256Hasher::Finish() {
  Sha256Digest digest{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &size);
  return digest;
}

#else

namespace {

uint32_t RotateRight(uint32_t x, int n) {
  // n must lie between 1 and 31: a shift by 32 is undefined.
  return x >> n | x << (32 - n);
}

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// One 64-byte block into the running state.
void Compress(std::array<uint32_t, 8>& state, const uint8_t* block) {
  std::array<uint32_t, 64> w{};
  // The block is read as big-endian words whatever the processor's byte order: bytes 61 62 63 80
  // give 0x61626380.
  for (int i = 0; i < 16; ++i) {
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 |
           uint32_t{block[4 * i + 2]} << 8 | uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state;
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
    const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    // Each variable takes its neighbour's old value, so the order from h down to a matters; t1 and
    // t2 are computed before any of them changes.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the state it started from, modulo 2^32, which chains each block
  // to those before it.
  const std::array<uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) state[i] += add[i];
}

}  // namespace

struct Sha256Hasher::State {
  std::array<uint32_t, 8> hash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<uint8_t, 64> block{};  // the bytes of a block not yet full
  // Bytes waiting in block; below 64 whenever Update returns.
  size_t held = 0;
  uint64_t total = 0;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::Update(std::span<const uint8_t> bytes) {
  State& s = *state_;
  s.total += bytes.size();
  size_t at = 0;
  // Waiting bytes come first in the message, so their block is filled before new data is
  // compressed directly. With 60 held and 10 given, 4 complete the block and the other 6 become
  // the new held bytes.
  if (s.held > 0) {
    const size_t take = std::min(bytes.size(), 64 - s.held);
    std::copy_n(bytes.data(), take, s.block.data() + s.held);
    s.held += take;
    at = take;
    if (s.held < 64) return;
    Compress(s.hash, s.block.data());
    s.held = 0;
  }
  for (; at + 64 <= bytes.size(); at += 64) Compress(s.hash, bytes.data() + at);
  // Fewer than 64 bytes remain and block is free by now, so they go to its start.
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), s.block.begin());
  s.held = bytes.size() - at;
}

Sha256Digest Sha256Hasher::Finish() {
  State& s = *state_;
  // The last bytes, a 1 bit, zeros, and the length in bits (big-endian) in
  // one or two final blocks.
  std::array<uint8_t, 128> tail{};
  std::copy_n(s.block.begin(), s.held, tail.begin());
  tail[s.held] = 0x80;
  // The 0x80 byte and the 8 length bytes must fit after the held ones: 55 held bytes fill one
  // block exactly, 56 need a second.
  const size_t tail_size = s.held < 56 ? 64 : 128;
  const uint64_t bits = s.total * 8;
  // The lowest byte goes last: a 3-byte message has 24 bits, so the tail ends in 0x18.
  for (int i = 0; i < 8; ++i) tail[tail_size - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t block = 0; block < tail_size; block += 64) Compress(s.hash, tail.data() + block);

  Sha256Digest digest{};
  for (int i = 0; i < 32; ++i)
    digest[i] = static_cast<uint8_t>(s.hash[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

#endif

Sha256Digest Sha256(std::span<const uint8_t> bytes) {
  Sha256Hasher hasher;
  hasher.Update(bytes);
  return hasher.Finish();
}

Sha256Digest Sha256(std::string_view text) {
  return Sha256(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string HexDigest(const Sha256Digest& digest) {
  return HexText(digest);
}

}  // namespace vellmora
