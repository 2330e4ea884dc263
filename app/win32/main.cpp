// vellmora-viewer.exe [FILE]: the viewer's main window on Win32; a file named
// on the command line is opened at start as if it had been chosen in the
// dialog.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "windows/win32/dialogs.hpp"
#include "windows/win32/main_window.hpp"
#include "windows/win32/picture_loader.hpp"

namespace {

// The file named on the command line, as a full path; empty when none.
std::wstring FileArgument() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring file;
  if (argv && argc >= 2) {
    const DWORD n = GetFullPathNameW(argv[1], 0, nullptr, nullptr);
    if (n > 0) {
      file.resize(n);
      file.resize(GetFullPathNameW(argv[1], n, file.data(), nullptr));
    }
  }
  LocalFree(argv);
  return file;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  vellmora::win32::Win32PictureLoader loader;
  vellmora::win32::SystemDialogs dialogs;
  vellmora::win32::MainWindow window(dialogs, loader);
  if (!window.hwnd()) return 1;
  ShowWindow(window.hwnd(), show);
  UpdateWindow(window.hwnd());

  // Opened once the window is on screen, so its messages have an owner.
  const std::wstring file = FileArgument();
  if (!file.empty()) window.OpenPath(file);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND active = GetActiveWindow();
    if (active && IsDialogMessageW(active, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
