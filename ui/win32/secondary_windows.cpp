/*
 * Builds the two secondary windows on Form, adding only what their single button does. A click
 * unloads the window but leaves the C++ object alive with a null hwnd(), and that is how its
 * holder can tell that a new one is needed. Messages other than that click go on to Form::Handle.
 */
#include "ui/win32/secondary_windows.hpp"

#include "ui/win32/control_ids.hpp"

namespace vellmora::win32 {

ZoomWindow::ZoomWindow(HWND owner, HBITMAP picture)
    : Form(kZoomLayout, Kind::kSecondary, owner, /*dialog_frame=*/true) {
  // The picture control deletes the bitmap it holds, so sharing the caller's handle would have it
  // deleted twice. The zero sizes keep the original width and height.
  HBITMAP copy =
      picture ? static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
              : nullptr;
  SendMessageW(ControlById(zoom::Image1), STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(copy));
}

bool ZoomWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_COMMAND && LOWORD(wparam) == zoom::Command1 && HIWORD(wparam) == BN_CLICKED) {
    ShowWindow(hwnd(), SW_HIDE);
    Unload();
    result = 0;
    return true;
  }
  return Form::Handle(message, wparam, lparam, result);
}

AboutWindow::AboutWindow(HWND owner) : Form(kAboutLayout, Kind::kSecondary, owner) {}

bool AboutWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_COMMAND && LOWORD(wparam) == about::Command1 && HIWORD(wparam) == BN_CLICKED) {
    Unload();
    result = 0;
    return true;
  }
  return Form::Handle(message, wparam, lparam, result);
}

}  // namespace vellmora::win32
