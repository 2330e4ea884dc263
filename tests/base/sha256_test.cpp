// SHA-256 against the standard's vectors, whole and fed in pieces of every
// size (the pieces cross the 64-byte blocks at every offset).
#include <gtest/gtest.h>

#include <string>

#include "base/sha256.hpp"

namespace vellmora {
namespace {

struct Vector {
  std::string input;
  const char* digest;
};

// FIPS 180-4 examples, and inputs whose padding spills into a second block
// (55, 56 and 64 bytes), and one of many blocks.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesTheStandardVectors) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(HexDigest(Sha256(v.input)), v.digest) << v.input.size() << " bytes";
  }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  const Vector& v = kVectors[2];  // 56 bytes: the pieces end at every offset in a block
  const std::string twice = v.input + v.input + v.input;
  const std::string whole = HexDigest(Sha256(twice));
  for (size_t piece = 1; piece <= 70; ++piece) {
    Sha256Hasher hasher;
    for (size_t at = 0; at < twice.size(); at += piece) {
      const std::string part = twice.substr(at, piece);
      hasher.Update({reinterpret_cast<const uint8_t*>(part.data()), part.size()});
    }
    EXPECT_EQ(HexDigest(hasher.Finish()), whole) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace vellmora
