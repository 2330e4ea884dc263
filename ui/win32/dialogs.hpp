#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/common/file_filter.hpp"

namespace vellmora::win32 {

// What the open command asks of the open-file dialog.
struct OpenFileRequest {
  std::vector<FileFilter> filters;
  int filter_index = 0;                        // the choice selected at first, from 0
  std::wstring file_name;                      // the name the dialog starts with
  std::optional<std::wstring> initial_folder;  // nullopt: where the system chooses
  bool operator==(const OpenFileRequest&) const = default;
};

// The modal dialogs of the main window. The program shows the system's; the
// tests put their own in place to answer them without blocking.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box with an OK button and no icon; returns once closed.
  virtual void ShowMessage(HWND owner, const std::string& title, const std::string& text) = 0;
  // The full path of the file chosen, or empty text when the user cancelled.
  virtual std::wstring ChooseFileToOpen(HWND owner, const OpenFileRequest& request) = 0;
};

// MessageBox and GetOpenFileName.
class SystemDialogs final : public Dialogs {
 public:
  void ShowMessage(HWND owner, const std::string& title, const std::string& text) override;
  std::wstring ChooseFileToOpen(HWND owner, const OpenFileRequest& request) override;
};

// The filter as GetOpenFileName takes it: name, zero, pattern, zero, ...,
// and a second zero at the end.
std::wstring DialogFilter(const std::vector<FileFilter>& filters);

}  // namespace vellmora::win32
