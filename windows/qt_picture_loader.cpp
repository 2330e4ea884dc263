/*
 * Decodes pictures with QImage, from a path or from memory, and passes both results through
 * FromImage. A failed decode leaves a null image, which comes out as an empty Picture.
 */
#include "qt_picture_loader.hpp"

#include <QImage>
#include <QString>
#include <cstring>

namespace vellmora {

namespace {

Picture FromImage(const QImage& loaded) {
  Picture picture;
  if (loaded.isNull()) return picture;
  // Fixes the layout at one 32-bit value per pixel, which the 4-byte row copy below relies on.
  const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                image.constScanLine(y), static_cast<size_t>(picture.width) * 4);
  }
  return picture;
}

}  // namespace

Picture QtPictureLoader::FromFile(const std::string& path) {
  return FromImage(QImage(QString::fromStdString(path)));
}

Picture QtPictureLoader::FromMemory(std::span<const uint8_t> bytes) {
  QImage image;
  // Empty input skips decoding and leaves the image null.
  if (!bytes.empty()) {
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                       static_cast<int>(bytes.size()));
  }
  return FromImage(image);
}

}  // namespace vellmora
