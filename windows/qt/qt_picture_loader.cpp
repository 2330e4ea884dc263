#include "windows/qt/qt_picture_loader.hpp"

#include "base/bitmap_file.hpp"
#include "base/limits.hpp"
#include "base/whole_file.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>
#include <optional>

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

// QtGui's bitmap decoder writes only the pixels the data gives and leaves
// the rest of the image as its memory happened to be: the rows past the end
// of data cut short, and the pixels that run-length data skips (a jump, an
// early end of line or of the picture), which well-formed files do too. Such
// pixels would show, and be written out, as leftover memory of the process.

// Run-length bitmaps (always 8-bit palette images in QtGui) are decoded
// twice, into images filled beforehand with index 0 and with index 255,
// which the decoder fills in place: a pixel whose index differs between the
// two was never written, and is black, as the system's own decoder leaves it.
QImage ReadRunLength(QByteArray& data) {
  QImage filled[2];
  const int fill[2] = {0, 255};
  for (int k = 0; k < 2; ++k) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || TooLarge(size)) return {};
    filled[k] = QImage(size, QImage::Format_Indexed8);
    filled[k].fill(fill[k]);
    if (!reader.read(&filled[k]) || filled[k].size() != size ||
        filled[k].format() != QImage::Format_Indexed8) {
      return {};
    }
  }
  QImage image = filled[0].convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* first = filled[0].constScanLine(y);
    const uchar* second = filled[1].constScanLine(y);
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (first[x] != second[x]) row[x] = qRgb(0, 0, 0);
    }
  }
  return image;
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
  if (const std::optional<BitmapLayout> bitmap = ReadBitmapLayout(bytes)) {
    if (bitmap->RunLength()) return FromImage(ReadRunLength(data));
    // Uncompressed rows cut short: no picture, as the system's decoder gives.
    if (bitmap->RowsEnd() > bytes.size()) return {};
  }
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return FromImage(Read(reader));
}

}  // namespace vellmora
