// viewer-window-probe.exe SECONDS: waits up to SECONDS for a viewer main
// window started by someone else (the installed viewer, opened through the
// object file type), then prints what it shows and closes it. Used by
// scripts/test-msi. Output, one item per line:
//   program <full path of the executable that owns the window>
//   caption <the object list frame's caption>
//   entry <text>          (one per object list entry)
// Exit status: 0 when a window was found, 1 when none came in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/win32/control_ids.hpp"
#include "ui/win32/form.hpp"
#include "ui/win32/wide_text.hpp"

namespace {

using vellmora::win32::Utf8;
namespace frm_main = vellmora::win32::frm_main;

// The viewer's main window: the program's window class with the
// application title.
HWND FindViewer() {
  return FindWindowW(vellmora::win32::kFormClass,
                     vellmora::win32::Wide(vellmora::kAppTitle).c_str());
}

std::string Text(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return Utf8(text);
}

std::string ProgramOf(HANDLE process) {
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  return process && QueryFullProcessImageNameW(process, 0, path, &size) ? Utf8(path)
                                                                        : std::string();
}

// The list's entries, read by index: the list box messages are carried
// across processes by the system.
void PrintEntries(HWND list) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    std::printf("entry %s\n", Utf8(text).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  HWND viewer = nullptr;
  // The file is opened once the window is shown: wait for the list to fill
  // (an empty list after the time is still printed, and fails the caller).
  while (GetTickCount64() < until) {
    viewer = FindViewer();
    if (viewer && IsWindowVisible(viewer) &&
        SendMessageW(GetDlgItem(viewer, frm_main::List1), LB_GETCOUNT, 0, 0) > 0) {
      break;
    }
    Sleep(100);
  }
  if (!viewer) {
    std::fprintf(stderr, "viewer-window-probe: no viewer window within %d seconds\n", seconds);
    return 1;
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(viewer, &process_id);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process_id);
  std::printf("program %s\n", ProgramOf(process).c_str());
  std::printf("caption %s\n", Text(GetDlgItem(viewer, frm_main::Label4)).c_str());
  PrintEntries(GetDlgItem(viewer, frm_main::List1));
  // Closed as the user closes it, and waited for, so that the caller may
  // uninstall the program next.
  SendMessageW(viewer, WM_CLOSE, 0, 0);
  if (process) {
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
  return 0;
}
