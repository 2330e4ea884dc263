/*
 * Loads bitmaps through GDI, but only after IsSoundBitmapFile accepts the bytes. Both routes end
 * with a bitmap handle that Take turns into a Picture.
 */
#include "windows/win32/picture_loader.hpp"

#include <windows.h>

#include <cstring>
#include <vector>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "windows/win32/bitmaps.hpp"

namespace vellmora::win32 {

namespace {

// Takes ownership of the handle: the pixels are copied out, then the bitmap is deleted even if the
// copy came back empty.
Picture Take(HBITMAP bitmap) {
  if (!bitmap) return {};
  Picture picture = PictureFromBitmap(bitmap);
  DeleteObject(bitmap);
  return picture;
}

}  // namespace

Picture Win32PictureLoader::FromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxPictureFileBytes, bytes, error)) return {};
  if (!IsSoundBitmapFile(bytes)) return {};
  return Take(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                              LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

Picture Win32PictureLoader::FromMemory(std::span<const uint8_t> bytes) {
  if (!IsSoundBitmapFile(bytes)) return {};
  // The headers and colour table, copied so that they are aligned as GDI
  // expects; the pixel data is read where it lies.
  uint32_t bits_at = 0;
  std::memcpy(&bits_at, bytes.data() + 10, 4);
  // The check above ensures bits_at is at least 14 plus the header size and within the data, so
  // the subtraction cannot wrap. For bits_at = 54, 40 bytes are copied into 10 words, followed by
  // 4 zero words.
  std::vector<uint32_t> info((bits_at - 14 + 3) / 4 + 4, 0);
  std::memcpy(info.data(), bytes.data() + 14, bits_at - 14);
  const auto* header = reinterpret_cast<const BITMAPINFO*>(info.data());

  LONG width = 0;
  LONG height = 0;
  // The core header holds 16-bit dimensions at other offsets, so it needs its own view.
  if (header->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info.data());
    width = core->bcWidth;
    height = core->bcHeight;
  } else {
    width = header->bmiHeader.biWidth;
    // A negative height marks rows stored from the top; only its magnitude is the size.
    height =
        header->bmiHeader.biHeight < 0 ? -header->bmiHeader.biHeight : header->bmiHeader.biHeight;
  }
  Picture blank;
  blank.width = width;
  blank.height = height;
  // Pixels that the decoder does not write stay opaque black.
  blank.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  HBITMAP bitmap = BitmapFromPicture(blank);
  if (!bitmap) return {};
  HDC screen = GetDC(nullptr);
  const int rows = SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bytes.data() + bits_at,
                             header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows <= 0) {
    DeleteObject(bitmap);
    return {};
  }
  return Take(bitmap);
}

}  // namespace vellmora::win32
