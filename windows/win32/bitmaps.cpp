#include "windows/win32/bitmaps.hpp"

#include <cstring>
#include <vector>

namespace vellmora::win32 {

namespace {

uint32_t Le(std::span<const uint8_t> bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

constexpr size_t kFileHeaderSize = 14;

}  // namespace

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
  const size_t size = bytes.size();
  if (size < kFileHeaderSize + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint64_t bits_at = Le(bytes, 10, 4);
  const uint32_t header = Le(bytes, 14, 4);
  const bool core = header == 12;
  if (!core && header != 40 && header != 52 && header != 56 && header != 108 && header != 124) {
    return false;
  }
  if (kFileHeaderSize + header > size) return false;
  const size_t h = kFileHeaderSize;
  // Signed in the newer headers (a negative height: rows from the top down).
  const int64_t width =
      core ? int64_t{Le(bytes, h + 4, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 4, 4))};
  int64_t height =
      core ? int64_t{Le(bytes, h + 6, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 8, 4))};
  const uint32_t planes = Le(bytes, h + (core ? 8 : 12), 2);
  const uint32_t depth = Le(bytes, h + (core ? 10 : 14), 2);
  const uint32_t compression = core ? BI_RGB : Le(bytes, h + 16, 4);
  const uint64_t image_size = core ? 0 : Le(bytes, h + 20, 4);
  const uint64_t colours_used = core ? 0 : Le(bytes, h + 32, 4);
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || planes != 1 || width * height > kMaxPicturePixels) return false;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    return false;
  }

  uint64_t table = kFileHeaderSize + header;
  if (compression == BI_BITFIELDS && header == 40) table += 12;  // the three colour masks
  if (depth <= 8) {
    const uint64_t most = uint64_t{1} << depth;
    if (colours_used > most) return false;
    table += (colours_used ? colours_used : most) * (core ? 3 : 4);
  } else {
    table += colours_used * 4;  // an optional palette, which must lie inside the file too
  }
  if (table > size || bits_at < kFileHeaderSize + header || bits_at > size) return false;

  const uint64_t stride = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
  switch (compression) {
    case BI_RGB:
      return bits_at + stride * static_cast<uint64_t>(height) <= size;
    case BI_BITFIELDS:
      return (depth == 16 || depth == 32) &&
             bits_at + stride * static_cast<uint64_t>(height) <= size;
    case BI_RLE8:
    case BI_RLE4:
      // Run-length data is decoded up to its stated size, from the bottom.
      return !top_down && depth == (compression == BI_RLE8 ? 8u : 4u) && image_size > 0 &&
             bits_at + image_size <= size;
    default:
      return false;  // JPEG and PNG inside a bitmap: not thumbnails
  }
}

}  // namespace vellmora::win32
