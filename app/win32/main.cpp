// vellmora-viewer.exe [--quit-after-open] [FILE]: the viewer's main window on Win32; a file named
// on the command line is opened at start as if it had been chosen in the
// dialog.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "pictures/platform_loader.hpp"
#include "ui/win32/dialogs.hpp"
#include "ui/win32/main_window.hpp"

namespace {

struct Arguments {
  std::wstring file;  // the file named on the command line, as a full path; empty when none
  bool quit_after_open = false;  // end once the file is open and the window drawn
};

// vellmora-viewer.exe [--quit-after-open] [FILE]
Arguments ReadArguments() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Arguments arguments;
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--quit-after-open") {
      arguments.quit_after_open = true;
    } else if (arguments.file.empty()) {
      const DWORD n = GetFullPathNameW(argv[i], 0, nullptr, nullptr);
      if (n == 0) continue;
      arguments.file.resize(n);
      arguments.file.resize(GetFullPathNameW(argv[i], n, arguments.file.data(), nullptr));
    }
  }
  LocalFree(argv);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  vellmora::PictureLoader& loader = vellmora::PlatformPictureLoader();
  vellmora::win32::SystemDialogs dialogs;
  vellmora::win32::MainWindow window(dialogs, loader);
  if (!window.hwnd()) return 1;
  ShowWindow(window.hwnd(), show);
  UpdateWindow(window.hwnd());

  // Opened once the window is on screen, so its messages have an owner.
  const Arguments arguments = ReadArguments();
  if (!arguments.file.empty()) {
    window.OpenPath(arguments.file);
    if (arguments.quit_after_open) {
      RedrawWindow(window.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      // Ends at once: the system takes the windows down with the process
      // (under Wine without a window manager, destroying a shown window
      // waits two seconds for one).
      ExitProcess(0);
    }
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND active = GetActiveWindow();
    if (active && IsDialogMessageW(active, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
