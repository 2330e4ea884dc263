/*
 * Builds a top-level window from a layout table and keeps its controls, font and size in step with
 * the screen's DPI. The constructor creates the window and its controls, then sets fonts and
 * places; a DPI change repeats all but the creation. Proc ties the window handle to its Form
 * object and sends messages through Dispatch to Handle, with DefWindowProcW taking what Handle
 * declines. The handle hwnd_ is the shared sign of life: it is set while the window is being
 * created and null again once the window is destroyed.
 */
#include "ui/win32/form.hpp"

#include "ui/win32/control_ids.hpp"
#include "ui/win32/picture_box.hpp"
#include "ui/win32/wide_text.hpp"

namespace vellmora::win32 {

namespace {

void RegisterFormClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A window class is registered once per process, so the second and later forms stop here and
  // share the first one's procedure and icons.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kFormClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  RegisterPictureClass();
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD ex_style;
};

// Frames and push buttons share the BUTTON class and differ only in style. SS_NOPREFIX makes
// labels show '&' as it is. The text boxes' ES_READONLY matters beyond typing: it makes them ask
// for colours with WM_CTLCOLORSTATIC, which Handle answers.
ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::kFrame:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::kLabel:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kCentredLabel:
      return {L"STATIC", SS_CENTER | SS_NOPREFIX, 0};
    case ControlKind::kTextBox:
      return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, 0};
    case ControlKind::kPictureBox:
      return {kPictureClass, 0, 0};
    case ControlKind::kListBox:
      return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::kImage:
      return {kPictureClass, kStretchPicture, 0};
  }
  return {L"STATIC", 0, 0};
}

// The control's rectangle in twips relative to the window: a control in a
// frame is placed relative to the frame.
RECT TwipsRect(const FormLayout& form, const ControlLayout& c) {
  int left = c.left;
  int top = c.top;
  // All controls are children of the window, not of their frame, so the frame's origin is added
  // here: a control at left 240 in a frame at left 120 lands at 360. Only one level is followed; a
  // frame's own frame is not looked up.
  if (!c.frame.empty()) {
    const int frame = ControlIndex(form, c.frame);
    if (frame >= 0) {
      left += form.controls[static_cast<size_t>(frame)].left;
      top += form.controls[static_cast<size_t>(frame)].top;
    }
  }
  return {left, top, left + c.width, top + c.height};
}

}  // namespace

HICON AppIcon(int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
}

Form::Form(const FormLayout& layout, Kind kind, HWND owner, bool dialog_frame)
    : layout_(layout),
      style_(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU),
      ex_style_(kind == Kind::kMain ? WS_EX_APPWINDOW : (dialog_frame ? WS_EX_DLGMODALFRAME : 0)) {
  // The class must exist before the window is created. Passing this as the last argument lets Proc
  // set hwnd_ during the call. The 100 by 100 size is a placeholder until SizeWindow runs, and the
  // window stays hidden until it is shown.
  RegisterFormClass(Proc);
  hwnd_ = CreateWindowExW(
      ex_style_, kFormClass, Wide(layout.caption).c_str(), style_, CW_USEDEFAULT, CW_USEDEFAULT,
      100, 100, kind == Kind::kMain ? nullptr : owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  // The DPI comes first because the font and frame sizes depend on it, and the controls must exist
  // before SetFonts and PlaceControls go through them.
  dpi_ = GetDpiForWindow(hwnd_);
  if (dpi_ == 0) dpi_ = 96;
  CreateControls();
  SetFonts();
  PlaceControls();
  SizeWindow(nullptr);
}

Form::~Form() {
  Unload();
  // The font goes last, when no control is left that uses it.
  if (font_) DeleteObject(font_);
}

void Form::Unload() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Proc receives WM_NCDESTROY before this call returns, so hwnd_ is null and OnDestroyed has run
  // by then; a second Unload does nothing.
  DestroyWindow(hwnd);
}

HWND Form::Control(std::string_view name) const {
  const int id = ControlId(layout_, name);
  // ControlId gives 0 for a name that is not in the layout.
  return id ? ControlById(id) : nullptr;
}

void Form::ShowInFront() {
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  BringWindowToTop(hwnd_);
}

void Form::CreateControls() {
  for (const ControlLayout& c : layout_.controls) {
    const ControlClass cls = ClassOf(c.kind);
    // Controls start with no size, since PlaceControls gives them one. For a child window the menu
    // argument carries the control id, by which Control finds it later.
    HWND control = CreateWindowExW(
        cls.ex_style, cls.name, Wide(c.caption).c_str(), WS_CHILD | WS_VISIBLE | cls.style, 0, 0, 0,
        0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(layout_, c.name))),
        GetModuleHandleW(nullptr), nullptr);
    // A frame draws only its border and caption; it stands below the
    // controls placed in it, which are created after it.
    if (control && c.kind == ControlKind::kFrame) {
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void Form::SetFonts() {
  // A negative height asks for the character height without the extra line spacing: 8 points make
  // 11 pixels at 96 DPI and 16 at 144.
  if (font_) DeleteObject(font_);
  // The narrow 8-point sans serif the layouts are made for (the captions
  // "Room:" and "THE QUALITY MAY BE POOR" just fit their labels).
  font_ = CreateFontW(-MulDiv(8, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                      FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
}

void Form::PlaceControls() {
  for (const ControlLayout& c : layout_.controls) {
    HWND control = Control(c.name);
    if (!control) continue;
    const RECT r = TwipsRect(layout_, c);
    // Both edges are converted before subtracting, so controls that share an edge in twips share
    // it in pixels; widths converted alone could round to a gap or an overlap.
    int width = Pixels(r.right) - Pixels(r.left);
    int height = Pixels(r.bottom) - Pixels(r.top);
    // A picture box that holds a picture keeps the picture's size.
    if (c.kind == ControlKind::kPictureBox &&
        SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) {
      // These are screen coordinates, but only their differences are used, so they need no
      // conversion.
      RECT now;
      GetWindowRect(control, &now);
      width = now.right - now.left;
      height = now.bottom - now.top;
    }
    SetWindowPos(control, nullptr, Pixels(r.left), Pixels(r.top), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Form::SizeWindow(const RECT* suggested) {
  // The layout gives the client area; the call below grows it by border and title bar, which makes
  // left and top negative, hence the subtractions.
  RECT frame{0, 0, Pixels(layout_.width), Pixels(layout_.height)};
  AdjustWindowRectExForDpi(&frame, style_, FALSE, ex_style_, dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int x = 0;
  int y = 0;
  if (suggested) {
    // Only the position is taken from the suggestion; the size still comes from the layout.
    x = suggested->left;
    y = suggested->top;
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // Centres in the work area, which leaves out the taskbar: an outer width of 620 in an area
    // from 0 to 1920 gives x = 650.
    x = work.left + (work.right - work.left - width) / 2;
    y = work.top + (work.bottom - work.top - height) / 2;
  }
  SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns true when result holds the answer; false leaves the message to the default procedure.
bool Form::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_DPICHANGED:
      // The new DPI must be stored before the three calls, which work from it.
      dpi_ = HIWORD(wparam);
      SetFonts();
      PlaceControls();
      SizeWindow(reinterpret_cast<const RECT*>(lparam));
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC: {
      // The read-only text boxes are flat, on the menu colour.
      HWND control = reinterpret_cast<HWND>(lparam);
      wchar_t cls[16] = {};
      GetClassNameW(control, cls, 16);
      // Labels send this message too and keep their default colours. The comparison ignores case
      // because the system may report the class as "Edit".
      if (lstrcmpiW(cls, L"EDIT") != 0) return false;
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_MENU));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // The brush fills the box around the text and SetBkColor the ground behind the letters, so
      // both use the same colour. A system colour brush is not to be deleted.
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_MENU));
      return true;
    }
    default:
      return false;
  }
}

LRESULT Form::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (Handle(message, wparam, lparam, result)) return result;
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Form::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* form = static_cast<Form*>(create->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no form yet and get default handling.
  if (!form) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // This is the window's last message. The link is cut before OnDestroyed runs, and form is not
    // touched after it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    form->hwnd_ = nullptr;
    form->OnDestroyed();
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return form->Dispatch(message, wparam, lparam);
}

}  // namespace vellmora::win32
