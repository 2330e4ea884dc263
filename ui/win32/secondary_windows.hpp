#pragma once

#include "ui/win32/form.hpp"

namespace vellmora::win32 {

// The large-image window "Zoom": a copy of the picture it was loaded with,
// stretched to the whole of Image1 (the aspect ratio is not kept), under a
// warning that the quality may be poor. "Close" hides and unloads it; so
// does its close button.
class ZoomWindow final : public Form {
 public:
  // Loads the window with a copy of `picture` (Picture1's; may be null).
  ZoomWindow(HWND owner, HBITMAP picture);

 protected:
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
};

// The about window "about": the program's name and "OK", which unloads it,
// as its close button does.
class AboutWindow final : public Form {
 public:
  explicit AboutWindow(HWND owner);

 protected:
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
};

}  // namespace vellmora::win32
