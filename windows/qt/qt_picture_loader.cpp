#include "windows/qt/qt_picture_loader.hpp"

#include "base/limits.hpp"
#include "base/whole_file.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>

namespace vellmora {

namespace {

Picture FromImage(const QImage& loaded) {
  Picture picture;
  if (loaded.isNull()) return picture;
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

bool TooLarge(const QSize& size) {
  return size.isValid() && qint64{size.width()} * size.height() > kMaxPicturePixels;
}

// Decodes only when the picture's header gives an acceptable size (or none).
QImage Read(QImageReader& reader) {
  if (TooLarge(reader.size())) return {};
  QImage image = reader.read();
  return TooLarge(image.size()) ? QImage() : image;
}

}  // namespace

Picture QtPictureLoader::FromFile(const std::string& path) {
  // One bounded read of the whole file, then the same decoding as from
  // memory: fewer system calls than Qt's own file device makes.
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxPictureFileBytes, bytes, error)) return {};
  return FromMemory(bytes);
}

Picture QtPictureLoader::FromMemory(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return FromImage(Read(reader));
}

}  // namespace vellmora
