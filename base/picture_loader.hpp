#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/picture.hpp"

namespace vellmora {

// Turns picture files into pictures. Returns a null picture for anything that
// does not load; never throws.
class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual Picture FromFile(const std::string& path) = 0;
  virtual Picture FromMemory(std::span<const uint8_t> bytes) = 0;
};

// A loader that loads nothing, for builds without a picture decoder.
class NullPictureLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string&) override { return {}; }
  Picture FromMemory(std::span<const uint8_t>) override { return {}; }
};

}  // namespace vellmora
