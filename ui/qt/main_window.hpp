#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "base/picture_loader.hpp"

namespace vellmora {

class AboutWindow;
class Dialogs;
class ParseIFF;
class QtServices;
class ZoomWindow;

// The main window FrmMain: the four commands, the details of the selected
// object, the object list, and the hidden picture box Picture2 with the
// no-thumbnail picture. It reads the game's installation folder when it is
// created, and ends the program when it is closed.
class MainWindow final : public QWidget {
 public:
  MainWindow(Dialogs& dialogs, PictureLoader& loader);
  ~MainWindow() override;

  // The open command from the chosen path on; also what a file named on the
  // command line and a dropped file run, with their absolute path.
  void OpenPath(const QString& path);

  ParseIFF& reader() { return *reader_; }
  QtServices& services() { return *services_; }
  // The folder the open-file dialog starts in; nullopt: the platform's choice.
  const std::optional<std::string>& initial_folder() const { return initial_folder_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildDetails();
  void BuildList();
  void ReadInstallFolder();

  void OpenCommand();   // Command10, "Open IFF"
  void ZoomCommand();   // Command9, "Zoom"
  void AboutCommand();  // Command12, "About"
  void EndProgram();    // Command13, "Exit", and closing the window
  void CloseSecondaryWindows();

  Dialogs& dialogs_;
  std::unique_ptr<QtServices> services_;
  std::unique_ptr<ParseIFF> reader_;
  std::optional<std::string> initial_folder_;
  QPointer<ZoomWindow> zoom_;    // set while the large-image window is loaded
  QPointer<AboutWindow> about_;  // set while the about window is loaded
  bool ending_ = false;
};

}  // namespace vellmora
