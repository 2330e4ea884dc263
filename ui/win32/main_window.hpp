#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/picture_loader.hpp"
#include "ui/win32/form.hpp"

namespace vellmora {
class ParseIFF;
}

namespace vellmora::win32 {

class AboutWindow;
class Dialogs;
class Win32Services;
class ZoomWindow;

// The main window FrmMain: the four commands, the details of the selected
// object, the object list, and the hidden picture box Picture2 with the
// no-thumbnail picture. It reads the game's installation folder when it is
// created, and ends the program (posts the quit message) when it is closed.
class MainWindow final : public Form {
 public:
  MainWindow(Dialogs& dialogs, PictureLoader& loader);
  ~MainWindow() override;

  // The open command from the chosen path on; also what a file named on the
  // command line and a dropped file run, with their full path.
  void OpenPath(const std::wstring& path);

  ParseIFF& reader() { return *reader_; }
  Win32Services& services() { return *services_; }
  // The folder the open-file dialog starts in; nullopt: the system's choice.
  const std::optional<std::wstring>& initial_folder() const { return initial_folder_; }
  // The secondary windows while they are loaded, else null.
  HWND zoom() const;
  HWND about() const;

 protected:
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  void ReadInstallFolder();
  void OpenCommand();   // Command10, "Open IFF"
  void ZoomCommand();   // Command9, "Zoom"
  void AboutCommand();  // Command12, "About"
  void EndProgram();    // Command13, "Exit", and closing the window
  void OpenDropped(HDROP drop);

  Dialogs& dialogs_;
  std::unique_ptr<Win32Services> services_;
  std::unique_ptr<ParseIFF> reader_;
  std::optional<std::wstring> initial_folder_;
  // The owner of the secondary windows: a hidden window, so that they stay
  // out of the task bar without being kept above the main window.
  HWND shelf_ = nullptr;
  std::unique_ptr<ZoomWindow> zoom_;
  std::unique_ptr<AboutWindow> about_;
  std::wstring dropped_;  // a dropped file, opened once the drop has finished
  // The file open last, when its name is one the ANSI code page cannot hold:
  // read here by its wide name, the reading routines read these bytes.
  std::vector<uint8_t> contents_;
  bool ending_ = false;
};

}  // namespace vellmora::win32
