#include "pictures/qt_picture_loader.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <cstring>
#include <optional>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "pictures/bitmap_layout.hpp"
#include "pictures/masked_rows.hpp"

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

void PutLe(QByteArray& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>(value >> (8 * i)));
}

// The bitmap rewritten in the plain form: a 40-byte info header, a colour
// table of 4-byte entries right after it, then the rows (or the run-length
// data) as stored. QtGui reads the later headers (52 and 56 bytes) as the
// oldest one and a width over 32767 in the oldest as negative; in this form
// it reads every one as the system's decoder reads the original.
QByteArray PlainForm(std::span<const uint8_t> bytes, const BitmapLayout& b) {
  const uint64_t entries = b.TableEntries();
  const uint64_t rows = b.RunLength() ? b.image_size : b.RowBytes() * b.height;
  const auto bits_at =
      static_cast<uint32_t>(kBitmapFileHeaderSize + kBitmapInfoHeaderSize + entries * 4);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(bits_at + rows));
  out.append("BM");
  PutLe(out, static_cast<uint32_t>(bits_at + rows), 4);
  PutLe(out, 0, 4);
  PutLe(out, bits_at, 4);
  PutLe(out, kBitmapInfoHeaderSize, 4);
  PutLe(out, static_cast<uint32_t>(b.width), 4);
  PutLe(out, static_cast<uint32_t>(b.top_down ? -b.height : b.height), 4);
  PutLe(out, 1, 2);
  PutLe(out, b.depth, 2);
  PutLe(out, b.compression, 4);
  PutLe(out, static_cast<uint32_t>(b.RunLength() ? b.image_size : 0), 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<uint32_t>(entries), 4);
  PutLe(out, 0, 4);
  for (uint64_t i = 0; i < entries; ++i) {
    const uint8_t* entry = bytes.data() + b.table_at + i * b.TableEntryBytes();
    out.append(reinterpret_cast<const char*>(entry), 3);  // blue, green, red
    out.append('\0');
  }
  out.append(reinterpret_cast<const char*>(bytes.data() + b.bits_at), static_cast<qsizetype>(rows));
  return out;
}

// Decodes `data` into `image`, which QtGui's bitmap reader fills in place
// when its size and format are those of the picture.
bool ReadInto(QByteArray& data, QImage& image) {
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  reader.setAutoDetectImageFormat(false);
  const QSize size = image.size();
  const QImage::Format format = image.format();
  return reader.read(&image) && image.size() == size && image.format() == format;
}

// An index past the colour table gives opaque black, as with the system's
// decoder (QtGui's conversion would give a transparent pixel).
void FillColourTable(QImage& image) {
  QList<QRgb> table = image.colorTable();
  const qsizetype full = image.format() == QImage::Format_Mono ? 2 : 256;
  if (table.size() < full) table.resize(full, qRgb(0, 0, 0));
  image.setColorTable(table);
}

// QtGui's bitmap reader writes only the pixels the data gives and leaves the
// rest of the image as it was: the pixels that run-length data skips (a
// jump, an early end of line or of the picture), which well-formed files do
// too. Such pixels must not show the process's memory: run-length bitmaps
// are decoded twice, into images filled beforehand with index `fill` and
// with its complement, and a pixel whose index differs between the two was
// never written and is black, as the system's decoder leaves it.
QImage ReadRunLength(QByteArray& data, QSize size, uint8_t fill_first) {
  QImage filled[2];
  const int fill[2] = {fill_first, fill_first ^ 0xFF};
  for (int k = 0; k < 2; ++k) {
    filled[k] = QImage(size, QImage::Format_Indexed8);
    filled[k].fill(fill[k]);
    if (!ReadInto(data, filled[k])) return {};
  }
  FillColourTable(filled[0]);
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

// Uncompressed paletted rows, decoded into an image filled with `fill` first.
QImage ReadPaletted(QByteArray& data, QSize size, uint32_t depth, uint8_t fill) {
  const bool mono = depth == 1;
  QImage image(size, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
  if (image.isNull()) return {};
  image.fill(mono ? fill & 1u : fill);
  if (!ReadInto(data, image)) return {};
  FillColourTable(image);
  return image;
}

}  // namespace

Picture QtPictureLoader::FromFile(const std::string& path) {
  // One bounded read of the whole file, then the same decoding as from
  // memory: fewer system calls than Qt's own file device makes.
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxPictureFileBytes, bytes).ok()) return {};
  return FromMemory(bytes);
}

Picture QtPictureLoader::FromMemory(std::span<const uint8_t> bytes) {
  const std::optional<BitmapLayout> bitmap = CheckBitmapFile(bytes);
  if (!bitmap) return {};
  if (bitmap->depth == 16 || bitmap->depth == 32) return DecodeMaskedRows(bytes, *bitmap, fill_);
  QByteArray data = PlainForm(bytes, *bitmap);
  const QSize size(static_cast<int>(bitmap->width), static_cast<int>(bitmap->height));
  if (bitmap->RunLength()) return FromImage(ReadRunLength(data, size, fill_));
  if (bitmap->depth == 24) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(fill_ * 0x01010101u);
    return ReadInto(data, image) ? FromImage(image) : Picture{};
  }
  return FromImage(ReadPaletted(data, size, bitmap->depth, fill_));
}

}  // namespace vellmora
