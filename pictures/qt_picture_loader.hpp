#pragma once

#include <cstdint>

#include "base/picture_loader.hpp"

namespace vellmora {

// Loads Windows bitmap files, and nothing else, with QtGui's bitmap reader:
// the bitmap layout check first, then the paletted and run-length bitmaps
// through QtGui, rewritten into the one plain form that it reads exactly as
// the system's decoder does; 16- and 32-bit rows through the exact channel
// scaling of pictures/masked_rows.hpp. No other QtGui reader sees the data.
class QtPictureLoader final : public PictureLoader {
 public:
  // `fill` is the byte every pixel buffer holds before decoding: a test
  // decodes with two and compares, so that no pixel comes from memory that
  // the data did not fill.
  explicit QtPictureLoader(uint8_t fill = 0) : fill_(fill) {}

  Picture FromFile(const std::string& path) override;
  Picture FromMemory(std::span<const uint8_t> bytes) override;

 private:
  uint8_t fill_;
};

}  // namespace vellmora
