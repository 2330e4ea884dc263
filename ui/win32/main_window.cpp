#include "ui/win32/main_window.hpp"

#include <shellapi.h>

#include <utility>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "pictures/gdi_bitmaps.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "settings/startup_folder.hpp"
#include "ui/common/file_filter.hpp"
#include "ui/common/no_thumbnail.hpp"
#include "ui/win32/control_ids.hpp"
#include "ui/win32/dialogs.hpp"
#include "ui/win32/picture_box.hpp"
#include "ui/win32/secondary_windows.hpp"
#include "ui/win32/wide_text.hpp"
#include "ui/win32/win32_services.hpp"

namespace vellmora::win32 {

namespace {

// Posted after a drop, so that a message box does not hold up the program
// the file came from.
constexpr UINT kOpenDropped = WM_APP + 1;

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, PictureLoader& loader)
    : Form(kFrmMainLayout, Kind::kMain, nullptr), dialogs_(dialogs) {
  // Holds the no-thumbnail picture, outside the client area; never shown.
  HWND picture2 = CreateWindowExW(0, kPictureClass, L"", WS_CHILD, -100, -100, 30, 30, hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(frm_main::Picture2)),
                                  GetModuleHandleW(nullptr), nullptr);
  SendMessageW(picture2, STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(BitmapFromPicture(NoThumbnailPicture())));
  DragAcceptFiles(hwnd(), TRUE);
  shelf_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);

  services_ = std::make_unique<Win32Services>(*this, dialogs, loader);
  reader_ = std::make_unique<ParseIFF>(*services_);
  services_->on_select = [this](int row) { ShowObject(*reader_, *services_, row); };
  ReadInstallFolder();
}

// The secondary windows go with the main window however it ends.
MainWindow::~MainWindow() {
  zoom_.reset();
  about_.reset();
  if (shelf_) DestroyWindow(shelf_);
}

HWND MainWindow::zoom() const {
  return zoom_ ? zoom_->hwnd() : nullptr;
}

HWND MainWindow::about() const {
  return about_ ? about_->hwnd() : nullptr;
}

void MainWindow::ReadInstallFolder() {
  if (const auto folder = settings::LookUpStartupFolder().resolved) {
    initial_folder_ = Wide(*folder);
  }
}

void MainWindow::OpenCommand() {
  const OpenFileRequest request{ParseFilter(kObjectFileFilter), 0, std::wstring(), initial_folder_};
  const std::wstring chosen = dialogs_.ChooseFileToOpen(hwnd(), request);
  if (chosen.empty()) return;  // cancelled: nothing changes
  OpenPath(chosen);
}

void MainWindow::OpenPath(const std::wstring& path) {
  reader_->UseContents({}, {});
  contents_.clear();
  contents_.shrink_to_fit();
  if (const std::optional<std::string> ansi = AnsiPath(path)) {
    OpenObjectFile(*reader_, *services_, *ansi);
    return;
  }
  // The reading routines open files by 8-bit names, which cannot hold this
  // one: the file is read here, once, by its wide name, and they read the
  // bytes. They know it by its UTF-8 name, which their messages show as the
  // user chose it (with the system's reason, 8-bit text, in UTF-8 too).
  const std::string name = Utf8(path);
  const OutcomeRecord read = ReadWholeFile(path, kMaxWholeReadBytes, contents_);
  if (read.ok()) {
    reader_->UseContents(name, contents_);
  } else {
    reader_->UseUnreadable(name, Utf8(Wide(read.reason)));
  }
  OpenObjectFile(*reader_, *services_, name);
}

void MainWindow::ZoomCommand() {
  // The test is on the object count of the last file read, not on the list.
  if (reader_->ObjectCount <= 0) return;
  if (!zoom()) {
    auto* picture = reinterpret_cast<HBITMAP>(
        SendMessageW(ControlById(frm_main::Picture1), STM_GETIMAGE, IMAGE_BITMAP, 0));
    zoom_ = std::make_unique<ZoomWindow>(shelf_, picture);
  }
  zoom_->ShowInFront();
}

void MainWindow::AboutCommand() {
  if (!about()) about_ = std::make_unique<AboutWindow>(shelf_);
  about_->ShowInFront();
}

void MainWindow::EndProgram() {
  if (ending_) return;
  ending_ = true;
  // Destroying the secondary windows closes them without running their handlers.
  zoom_.reset();
  about_.reset();
  ShowWindow(hwnd(), SW_HIDE);
  PostQuitMessage(0);
}

void MainWindow::OpenDropped(HDROP drop) {
  const UINT n = DragQueryFileW(drop, 0, nullptr, 0);
  if (n > 0) {
    std::wstring path(n + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), n + 1));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      dropped_ = path;
      PostMessageW(hwnd(), kOpenDropped, 0, 0);
    }
  }
  DragFinish(drop);
}

bool MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == frm_main::List1 && HIWORD(wparam) == LBN_SELCHANGE) {
        services_->SelectionNotified();
        return true;
      }
      if (HIWORD(wparam) != BN_CLICKED) break;
      switch (LOWORD(wparam)) {
        case frm_main::Command10:
          OpenCommand();
          return true;
        case frm_main::Command9:
          ZoomCommand();
          return true;
        case frm_main::Command12:
          AboutCommand();
          return true;
        case frm_main::Command13:
          EndProgram();
          return true;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      EndProgram();
      return true;
    case WM_DROPFILES:
      OpenDropped(reinterpret_cast<HDROP>(wparam));
      return true;
    case kOpenDropped:
      if (!dropped_.empty() && !ending_) OpenPath(std::exchange(dropped_, std::wstring()));
      return true;
    default:
      break;
  }
  return Form::Handle(message, wparam, lparam, result);
}

}  // namespace vellmora::win32
