#include "pictures/gdi_picture_loader.hpp"

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "pictures/bitmap_layout.hpp"
#include "pictures/gdi_bitmaps.hpp"

namespace vellmora::win32 {

namespace {

Picture Take(HBITMAP bitmap) {
  if (!bitmap) return {};
  Picture picture = PictureFromBitmap(bitmap);
  DeleteObject(bitmap);
  return picture;
}

}  // namespace

Picture Win32PictureLoader::FromFile(const std::string& path) {
  // The bytes checked are the bytes decoded: the file is read once, so it
  // cannot change between the check and the decoding.
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxPictureFileBytes, bytes).ok()) return {};
  return FromMemory(bytes);
}

Picture Win32PictureLoader::FromMemory(std::span<const uint8_t> bytes) {
  const std::optional<BitmapLayout> layout = CheckBitmapFile(bytes);
  if (!layout) return {};
  // The headers and colour table, copied so that they are aligned as GDI
  // expects; the pixel data is read where it lies.
  const auto bits_at = static_cast<uint32_t>(layout->bits_at);
  std::vector<uint32_t> info((bits_at - 14 + 3) / 4 + 4, 0);
  std::memcpy(info.data(), bytes.data() + 14, bits_at - 14);
  const auto* header = reinterpret_cast<const BITMAPINFO*>(info.data());

  const auto width = static_cast<LONG>(layout->width);
  const auto height = static_cast<LONG>(layout->height);
  // Rows stored from the top down are turned to the bottom-up order, which
  // every version of the system's decoder takes from memory.
  const uint8_t* bits = bytes.data() + bits_at;
  std::vector<uint8_t> flipped;
  if (layout->top_down) {
    const auto stride = static_cast<size_t>(layout->RowBytes());
    flipped.resize(stride * static_cast<size_t>(height));
    for (LONG row = 0; row < height; ++row) {
      std::memcpy(flipped.data() + stride * static_cast<size_t>(height - 1 - row),
                  bits + stride * static_cast<size_t>(row), stride);
    }
    reinterpret_cast<BITMAPINFO*>(info.data())->bmiHeader.biHeight = height;
    bits = flipped.data();
  }
  Picture blank;
  blank.width = width;
  blank.height = height;
  blank.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  HBITMAP bitmap = BitmapFromPicture(blank);
  if (!bitmap) return {};
  // Drawn into the picture by the system's own decoder (run-length data
  // included).
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int rows = StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits, header,
                                 DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (rows == 0 || rows == static_cast<int>(GDI_ERROR)) {
    DeleteObject(bitmap);
    return {};
  }
  return Take(bitmap);
}

}  // namespace vellmora::win32
