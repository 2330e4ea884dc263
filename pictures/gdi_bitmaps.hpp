#pragma once

// DIB sections to and from pictures, through GDI only.

#include <windows.h>

#include "base/picture.hpp"

namespace vellmora::win32 {

// A 32-bit top-down DIB section holding `picture`; null for a null picture.
// The caller owns it.
HBITMAP BitmapFromPicture(const Picture& picture);

// The pixels of any bitmap, read through GetDIBits as 32-bit rows from the
// top, opaque; a null picture when it cannot be read.
Picture PictureFromBitmap(HBITMAP bitmap);

// The size of a bitmap in pixels; 0 x 0 for none.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace vellmora::win32
