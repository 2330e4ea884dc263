#include "ui/win32/dialogs.hpp"

#include <commdlg.h>

#include "ui/win32/wide_text.hpp"

namespace vellmora::win32 {

namespace {

// Room for a long path: the dialog fails rather than cut a longer one.
constexpr DWORD kPathRoom = 32768;

}  // namespace

std::wstring DialogFilter(const std::vector<FileFilter>& filters) {
  std::wstring filter;
  for (const FileFilter& f : filters) {
    filter += Wide(f.name) + L'\0' + Wide(f.pattern) + L'\0';
  }
  return filter + L'\0';
}

void SystemDialogs::ShowMessage(HWND owner, const std::string& title, const std::string& text) {
  MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), MB_OK);
}

std::wstring SystemDialogs::ChooseFileToOpen(HWND owner, const OpenFileRequest& request) {
  const std::wstring filter = DialogFilter(request.filters);
  std::wstring file(kPathRoom, L'\0');
  file.replace(0, request.file_name.size(), request.file_name);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(request.filter_index + 1);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = kPathRoom;
  ofn.lpstrInitialDir = request.initial_folder ? request.initial_folder->c_str() : nullptr;
  // A typed name need not exist: the open command reports a file that
  // cannot be opened. The current folder stays where it was.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;
  if (!GetOpenFileNameW(&ofn)) return {};
  return file.c_str();
}

}  // namespace vellmora::win32
