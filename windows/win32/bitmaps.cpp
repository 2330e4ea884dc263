#include "windows/win32/bitmaps.hpp"

#include "base/bitmap_file.hpp"

#include <cstring>
#include <optional>
#include <vector>

namespace vellmora::win32 {

HBITMAP BitmapFromPicture(const Picture& picture) {
  if (picture.IsNull() ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  // 0xAARRGGBB in memory is blue, green, red, alpha: the DIB's own order.
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  return bitmap;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP b{};
  if (!bitmap || !GetObjectW(bitmap, sizeof b, &b)) return {0, 0};
  return {b.bmWidth, b.bmHeight < 0 ? -b.bmHeight : b.bmHeight};
}

Picture PictureFromBitmap(HBITMAP bitmap) {
  const SIZE size = BitmapSize(bitmap);
  Picture picture;
  if (size.cx <= 0 || size.cy <= 0 || int64_t{size.cx} * size.cy > kMaxPicturePixels) {
    return picture;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(size.cx) * size.cy);
  // A memory device context rather than the screen's: reading needs GDI
  // only, with no desktop window, as in the tool without a display.
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows =
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != size.cy) return picture;
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;  // bitmaps carry no transparency here
  picture.width = size.cx;
  picture.height = size.cy;
  picture.pixels = std::move(pixels);
  return picture;
}

bool IsSoundBitmapFile(std::span<const uint8_t> bytes) {
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
  if (!layout) return false;
  const BitmapLayout& bmp = *layout;
  const uint32_t header = bmp.header_size;
  if (!bmp.Core() && header != 40 && header != 52 && header != 56 && header != 108 &&
      header != 124) {
    return false;
  }
  const uint64_t size = bytes.size();
  if (kBitmapFileHeaderSize + header > size) return false;
  if (bmp.width <= 0 || bmp.height <= 0 || bmp.planes != 1 ||
      bmp.width * bmp.height > kMaxPicturePixels) {
    return false;
  }
  const uint32_t depth = bmp.depth;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    return false;
  }
  if (depth <= 8 && bmp.colours_used > (uint64_t{1} << depth)) return false;
  // A palette beside true-colour rows is optional, but must lie inside the file too.
  const uint64_t table = bmp.table_end + (depth > 8 ? bmp.colours_used * 4 : 0);
  if (table > size || bmp.bits_at < kBitmapFileHeaderSize + header || bmp.bits_at > size) {
    return false;
  }

  // The system's decoder reads the rows from the stated offset.
  const uint64_t rows_end = bmp.bits_at + bmp.RowBytes() * static_cast<uint64_t>(bmp.height);
  switch (bmp.compression) {
    case kBitmapRgb:
      return rows_end <= size;
    case kBitmapBitfields:
      return (depth == 16 || depth == 32) && rows_end <= size;
    case kBitmapRle8:
    case kBitmapRle4:
      // Run-length data is decoded up to its stated size, from the bottom.
      return !bmp.top_down && depth == (bmp.compression == kBitmapRle8 ? 8u : 4u) &&
             bmp.image_size > 0 && bmp.bits_at + bmp.image_size <= size;
    default:
      return false;  // JPEG and PNG inside a bitmap: not thumbnails
  }
}

}  // namespace vellmora::win32
