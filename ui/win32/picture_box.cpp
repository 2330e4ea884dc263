/*
 * Implements a child control whose whole state is one bitmap handle, kept in the window's user
 * data, so no object has to be allocated per control. Take is the one place that writes that slot,
 * and both setting an image and destroying the window go through it, which keeps ownership simple.
 * Painting on screen and printing into a given device context share Draw. RegisterPictureClass has
 * to run before a window of the class is created.
 */
#include "ui/win32/picture_box.hpp"

#include "pictures/gdi_bitmaps.hpp"

namespace vellmora::win32 {

namespace {

HBITMAP Held(HWND hwnd) {
  return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool Stretches(HWND hwnd) {
  return (GetWindowLongPtrW(hwnd, GWL_STYLE) & kStretchPicture) != 0;
}

// Fills the whole client area before the bitmap is drawn, because WM_ERASEBKGND leaves the
// background to this function.
void Draw(HWND hwnd, HDC dc) {
  RECT area;
  GetClientRect(hwnd, &area);
  const bool stretch = Stretches(hwnd);
  FillRect(dc, &area, GetSysColorBrush(stretch ? COLOR_BTNFACE : COLOR_MENU));
  HBITMAP bitmap = Held(hwnd);
  if (!bitmap) return;
  const SIZE size = BitmapSize(bitmap);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  if (stretch) {
    // Each pixel of the picture becomes a block of pixels; no smoothing.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, area.right, area.bottom, source, 0, 0, size.cx, size.cy, SRCCOPY);
  } else {
    BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  }
  // The bitmap is selected out before the device context goes, so that it is free to be selected
  // elsewhere or deleted later.
  SelectObject(source, old);
  DeleteDC(source);
}

// Deletes the held bitmap before storing the new one, so a caller must not hand back the handle it
// got from STM_GETIMAGE. Null empties the control and leaves its size alone.
void Take(HWND hwnd, HBITMAP bitmap) {
  if (HBITMAP old = Held(hwnd)) DeleteObject(old);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bitmap));
  if (bitmap && !Stretches(hwnd)) {
    const SIZE size = BitmapSize(bitmap);
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case STM_SETIMAGE:
      if (wparam != IMAGE_BITMAP) return 0;
      Take(hwnd, reinterpret_cast<HBITMAP>(lparam));
      // The previous handle is not returned, as it has already been deleted.
      return 0;
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(Held(hwnd));
    case WM_ERASEBKGND:
      // Claims the erasing is done, which avoids a flash of background before Draw fills the area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      Draw(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Draw(hwnd, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_NCDESTROY:
      // The last message a window gets, so the held bitmap is released here.
      Take(hwnd, nullptr);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

void RegisterPictureClass() {
  WNDCLASSW wc{};
  // A second call finds the class already registered and does nothing.
  if (GetClassInfoW(GetModuleHandleW(nullptr), kPictureClass, &wc)) return;
  wc.lpfnWndProc = PictureProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kPictureClass;
  RegisterClassW(&wc);
}

}  // namespace vellmora::win32
