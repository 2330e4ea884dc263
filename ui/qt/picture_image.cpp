/*
 * Copies a picture's pixels row by row into a QImage that owns its memory.
 */
#include "ui/qt/picture_image.hpp"

#include <cstring>

namespace vellmora {

QImage ToImage(const Picture& picture) {
  // A 3 by 2 picture must hold exactly 6 pixels; with fewer, the row copies would read past the
  // buffer.
  if (picture.IsNull() ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    return {};
  }
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                static_cast<size_t>(picture.width) * 4);
  }
  return image;
}

}  // namespace vellmora
