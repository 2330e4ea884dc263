#pragma once

#include <windows.h>

#include <string_view>

#include "ui/common/form_layout.hpp"

namespace vellmora::win32 {

// The window class of the program's windows (what finds them from outside).
inline constexpr wchar_t kFormClass[] = L"VellmoraForm";

// The program's icon from the resources (id 1) at a size in pixels, or the
// system's when the program carries none (the tests).
HICON AppIcon(int size);

// One of the program's windows: a fixed-size top-level window with a title
// and close button (no minimize or maximize button), the program's icon, and
// the controls of its layout, placed from their twips through the dots per
// inch of the screen it is on, placed again when that changes. It opens
// centred on its screen and is destroyed with the object.
class Form {
 public:
  // `kind`: the main window (in the task bar, single border) or a secondary
  // one (owned by `owner`, so not in the task bar, and kept above the owner
  // only; a dialog border when `dialog_frame`).
  enum class Kind { kMain, kSecondary };
  Form(const FormLayout& layout, Kind kind, HWND owner, bool dialog_frame = false);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Null once the window has been destroyed (unloaded).
  HWND hwnd() const { return hwnd_; }
  HWND Control(std::string_view name) const;
  HWND ControlById(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
  UINT dpi() const { return dpi_; }
  // Shows the window and brings it to the front.
  void ShowInFront();
  // Destroys the window without running the window's own handlers.
  void Unload();

  // Twips to pixels at the window's dots per inch.
  int Pixels(int twips) const { return MulDiv(twips, static_cast<int>(dpi_), 1440); }

 protected:
  // The window's messages; what it does not handle goes to Handled's caller,
  // which passes it on to the system.
  virtual bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // Runs as the window is destroyed, however that happens.
  virtual void OnDestroyed() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void PlaceControls();
  void SizeWindow(const RECT* suggested);
  void SetFonts();

  const FormLayout& layout_;
  DWORD style_;
  DWORD ex_style_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
};

}  // namespace vellmora::win32
