#include "pictures/gdi_bitmaps.hpp"

#include <cstring>
#include <vector>

#include "base/limits.hpp"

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

}  // namespace vellmora::win32
