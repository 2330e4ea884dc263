#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellmora {

// A decoded picture: 32-bit 0xAARRGGBB pixels, row by row from the top.
// A null picture (0 x 0) stands in for data that did not load, so that the
// image list can keep one item per bitmap entry.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool IsNull() const { return width <= 0 || height <= 0; }
  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace vellmora
