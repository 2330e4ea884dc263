// The window scenarios on the Win32 windows, run under Wine on a display:
// every command goes through the real window messages (BM_CLICK, LB_SETCURSEL
// with the selection notification, WM_CLOSE, WM_GETTEXT, WM_DROPFILES), and
// the program is aware of the screen's dots per inch as the viewer is (its
// manifest, win32_window_tests.rc); pictures are read
// back with GetDIBits, the dialogs are answered by the test, and the start-up
// folder comes from the real registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <deque>

#include "pictures/gdi_bitmaps.hpp"
#include "pictures/gdi_picture_loader.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/ui/viewer_driver.hpp"
#include "ui/win32/control_ids.hpp"
#include "ui/win32/dialogs.hpp"
#include "ui/win32/main_window.hpp"
#include "ui/win32/wide_text.hpp"
#include "ui/win32/win32_services.hpp"

namespace vellmora::testing {
namespace {

using namespace vellmora::win32;

// The window's dialogs as the tests see them: message boxes recorded, the
// open-file dialog answered from a queue (an empty answer is Cancel).
class FakeDialogs final : public Dialogs {
 public:
  void ShowMessage(HWND, const std::string& title, const std::string& text) override {
    messages.push_back({title, text});
  }
  std::wstring ChooseFileToOpen(HWND, const OpenFileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return {};
    std::wstring answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<ViewerDriver::Message> messages;
  std::vector<OpenFileRequest> requests;
  std::deque<std::wstring> answers;
};

// The game's registry key, in the 32-bit view where the game's installer
// writes it. The value is put back as it was when the test ends.
constexpr wchar_t kGameKey[] = L"Software\\Maxis\\The Sims";
constexpr wchar_t kInstallPath[] = L"InstallPath";

class InstallPathValue {
 public:
  InstallPathValue() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key)) {
      return;
    }
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegQueryValueExW(key, kInstallPath, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                         &size) == ERROR_SUCCESS) {
      saved_ = data;
    }
    RegCloseKey(key);
  }
  ~InstallPathValue() { Set(saved_); }

  void Set(const std::optional<std::wstring>& value) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kGameKey, 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr)) {
      ADD_FAILURE() << "cannot write the game's registry key";
      return;
    }
    if (value) {
      RegSetValueExW(key, kInstallPath, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                     static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(key, kInstallPath);
    }
    RegCloseKey(key);
  }

 private:
  std::optional<std::wstring> saved_;
};

// Handles every message waiting for the test's thread.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for RunUntilEnd
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::string WindowText(HWND hwnd) {
  const int n = static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const LRESULT got = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return Utf8(text);
}

// A network share that the test prefix holds (scripts/make-test-prefix).
// Wine gives the files on a share no short (8.3) names, as Windows gives
// none on a volume where they are off.
constexpr char kShareWithoutShortNames[] = "\\\\vellmora\\objects";

// Whether the system knows the file by a short name other than its own.
bool HasShortName(const std::wstring& path) {
  const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return false;
  std::wstring short_path(n, L'\0');
  short_path.resize(GetShortPathNameW(path.c_str(), short_path.data(), n));
  return short_path != path;
}

// Writes a file by its wide name, which may hold characters that the 8-bit
// code page cannot.
void WriteWideNamed(const std::string& path, const fixture::Bytes& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_TRUE(ok) << path;
}

class Win32Driver final : public ViewerDriver {
 public:
  ~Win32Driver() override {
    window_.reset();
    Pump();
    MSG quit;  // a quit message left by a scenario that ended the program
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }

  void Start(std::optional<std::string> install_path) override {
    if (install_path) {
      install_path_ = *install_path;
      CreateDirectoryW(Wide(*install_path).c_str(), nullptr);
      CreateDirectoryW(Wide(*install_path + "\\Downloads").c_str(), nullptr);
    }
    registry_.Set(install_path ? std::optional(Wide(*install_path)) : std::nullopt);
    window_ = std::make_unique<MainWindow>(dialogs_, loader_);
    ASSERT_NE(window_->hwnd(), nullptr);
    window_->services().SetProgramFolder(program_folder_.path());
    ShowWindow(window_->hwnd(), SW_SHOW);
    UpdateWindow(window_->hwnd());
    Pump();
  }
  std::string DownloadsFolder() override { return install_path_ + "\\downloads"; }
  int ScreenDpi() override { return static_cast<int>(GetDpiForSystem()); }

  // The name is UTF-8 and may hold characters the 8-bit code page cannot.
  std::string WriteFile(const std::string& name, const fixture::Bytes& bytes) override {
    const std::string path = folder_.path() + "\\" + name;
    WriteWideNamed(path, bytes);
    return path;
  }
  std::string MissingFile(const std::string& name) override { return folder_.path() + "\\" + name; }
  // In a folder of its own on the share; the file must have no short name.
  std::string WriteFileWithoutShortName(const std::string& name,
                                        const fixture::Bytes& bytes) override {
    if (!share_folder_) share_folder_ = std::make_unique<TempFolder>(kShareWithoutShortNames);
    const std::string path = share_folder_->path() + "\\" + name;
    WriteWideNamed(path, bytes);
    EXPECT_FALSE(HasShortName(Wide(path))) << path << " has a short name";
    return path;
  }

  void Open(const std::string& path) override {
    dialogs_.answers.push_back(Wide(path));
    Click("FrmMain", "Command10");
  }
  // WM_DROPFILES with the files as the shell hands them over: a DROPFILES
  // block followed by the wide paths, each ended by a zero, and one more zero.
  void Drop(const std::vector<std::string>& paths) override {
    std::wstring names;
    for (const std::string& path : paths) names += Wide(path) + L'\0';
    names += L'\0';
    const size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL drop = GlobalAlloc(GHND, size);
    ASSERT_NE(drop, nullptr);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->pt = {20, 20};
    files->fWide = TRUE;
    CopyMemory(files + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    // The window takes the handle over (DragFinish frees it).
    SendMessageW(window_->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    Pump();
  }
  void Select(int row) override {
    HWND list = window_->ControlById(frm_main::List1);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(frm_main::List1, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    Pump();
  }
  void Click(std::string_view window, std::string_view button) override {
    HWND command = Control(window, button);
    ASSERT_NE(command, nullptr) << window << " " << button;
    SendMessageW(command, BM_CLICK, 0, 0);
    Pump();
  }
  void Close(std::string_view window) override {
    if (HWND hwnd = Window(window)) SendMessageW(hwnd, WM_CLOSE, 0, 0);
    Pump();
  }
  int RunUntilEnd(const std::function<void()>& action) override {
    action();
    const ULONGLONG until = GetTickCount64() + 10000;
    MSG message;
    while (GetTickCount64() < until) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
    return -1;
  }

  bool IsOpen(std::string_view window) override {
    HWND hwnd = Window(window);
    return hwnd && IsWindowVisible(hwnd);
  }
  std::string Title(std::string_view window) override {
    HWND hwnd = Window(window);
    return hwnd ? WindowText(hwnd) : std::string();
  }
  std::string Text(std::string_view window, std::string_view control) override {
    HWND hwnd = Control(window, control);
    if (!hwnd) return {};
    // The main window's frames keep '&' doubled; the services read them back.
    if (window == "FrmMain") return window_->services().Caption(control);
    return WindowText(hwnd);
  }
  std::optional<Rect> Place(std::string_view window, std::string_view control) override {
    HWND hwnd = Window(window);
    if (!hwnd) return std::nullopt;
    RECT r;
    if (control.empty()) {
      GetClientRect(hwnd, &r);
      return Rect{0, 0, r.right, r.bottom};
    }
    HWND child = Control(window, control);
    if (!child) return std::nullopt;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  // In the font the control was given (WM_SETFONT).
  Size TextExtent(std::string_view window, std::string_view control) override {
    HWND hwnd = Control(window, control);
    if (!hwnd) return {0, 0};
    const std::wstring text = Wide(WindowText(hwnd));
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return {extent.cx, metrics.tmHeight};
  }
  // The client area copied from the window's own surface once every control
  // has been drawn.
  Picture Screenshot(std::string_view window) override {
    HWND hwnd = Window(window);
    if (!hwnd) return {};
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT r;
    GetClientRect(hwnd, &r);
    Picture blank;
    blank.width = r.right;
    blank.height = r.bottom;
    blank.pixels.assign(static_cast<size_t>(r.right) * r.bottom, 0xFF000000u);
    HBITMAP bitmap = BitmapFromPicture(blank);
    HDC window_dc = GetDC(hwnd);
    HDC dc = CreateCompatibleDC(window_dc);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right, r.bottom, window_dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(hwnd, window_dc);
    Picture shot = PictureFromBitmap(bitmap);
    DeleteObject(bitmap);
    return shot;
  }

  std::vector<std::string> ListEntries() override {
    HWND list = window_->ControlById(frm_main::List1);
    std::vector<std::string> entries;
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
      text.resize(static_cast<size_t>(
          SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      entries.push_back(Utf8(text));
    }
    return entries;
  }
  int32_t ItemData(int row) override {
    return static_cast<int32_t>(
        SendMessageW(window_->ControlById(frm_main::List1), LB_GETITEMDATA, row, 0));
  }
  int ListIndex() override {
    return static_cast<int>(
        SendMessageW(window_->ControlById(frm_main::List1), LB_GETCURSEL, 0, 0));
  }
  int ImageListCount() override { return window_->services().ImageListCount(); }
  Picture Picture1() override {
    HWND picture1 = window_->ControlById(frm_main::Picture1);
    return PictureFromBitmap(
        reinterpret_cast<HBITMAP>(SendMessageW(picture1, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  }
  // Image1 drawn into a bitmap of its size, as it draws itself on screen.
  Picture ZoomImage() override {
    HWND image = Control("Zoom", "Image1");
    if (!image) return {};
    RECT r;
    GetClientRect(image, &r);
    Picture blank;
    blank.width = r.right;
    blank.height = r.bottom;
    blank.pixels.assign(static_cast<size_t>(r.right) * r.bottom, 0xFF808080u);
    HBITMAP bitmap = BitmapFromPicture(blank);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(image, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    Picture shown = PictureFromBitmap(bitmap);
    DeleteObject(bitmap);
    return shown;
  }

  std::vector<Message> Messages() override { return dialogs_.messages; }
  std::vector<DialogRequest> Requests() override {
    std::vector<DialogRequest> requests;
    for (const auto& r : dialogs_.requests) {
      std::optional<std::string> folder;
      if (r.initial_folder) folder = Utf8(*r.initial_folder);
      requests.push_back({r.filters, r.filter_index, Utf8(r.file_name), folder});
    }
    return requests;
  }
  std::string IffName() override { return window_->reader().iffname; }

 private:
  HWND Window(std::string_view name) const {
    if (!window_) return nullptr;
    if (name == "FrmMain") return window_->hwnd();
    if (name == "Zoom") return window_->zoom();
    if (name == "about") return window_->about();
    return nullptr;
  }
  HWND Control(std::string_view window, std::string_view name) const {
    HWND hwnd = Window(window);
    if (!hwnd) return nullptr;
    const FormLayout& layout = window == "FrmMain" ? kFrmMainLayout
                               : window == "Zoom"  ? kZoomLayout
                                                   : kAboutLayout;
    const int id = ControlId(layout, name);
    return id ? GetDlgItem(hwnd, id) : nullptr;
  }

  TempFolder folder_;
  std::unique_ptr<TempFolder> share_folder_;
  TempFolder program_folder_;
  InstallPathValue registry_;
  std::string install_path_;
  Win32PictureLoader loader_;
  FakeDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

class Win32WindowScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(Win32WindowScenario, Passes) {
  Win32Driver driver;
  GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Win32WindowScenario, ::testing::ValuesIn(WindowScenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
