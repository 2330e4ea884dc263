#pragma once

#include <windows.h>

namespace vellmora::win32 {

// The window class of the picture boxes and of the Zoom window's image: a
// control that owns one bitmap and draws it from its top left corner on the
// menu colour, or with kStretchPicture stretched to its whole rectangle.
//   STM_SETIMAGE (IMAGE_BITMAP, HBITMAP or null): the control takes the
//     bitmap and deletes the one it held; a picture box then takes the
//     bitmap's size, keeping its top left corner.
//   STM_GETIMAGE: the bitmap held (still the control's), or null.
//   WM_PRINTCLIENT: draws into the given device context as on screen.
inline constexpr wchar_t kPictureClass[] = L"VellmoraPicture";
inline constexpr DWORD kStretchPicture = 0x0001;

void RegisterPictureClass();

}  // namespace vellmora::win32
