#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/common/file_filter.hpp"

class QFileDialog;
class QWidget;

namespace vellmora {

// What the open command asks of the open-file dialog.
struct OpenFileRequest {
  std::vector<FileFilter> filters;
  int filter_index = 0;                       // the choice selected at first
  QString file_name;                          // the name the dialog starts with
  std::optional<std::string> initial_folder;  // nullopt: where the platform chooses
  bool operator==(const OpenFileRequest&) const = default;
};

// The modal dialogs of the main window. The program shows Qt's; the tests
// put their own in place to answer them without blocking.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box with an OK button and no icon; returns once closed.
  virtual void ShowMessage(QWidget* parent, const std::string& title, const std::string& text) = 0;
  // The full path of the file chosen, or empty text when the user cancelled.
  virtual QString ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) = 0;
};

class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const std::string& title, const std::string& text) override;
  QString ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) override;
};

// Sets up a file dialog for `request`. Patterns match without regard to
// letter case, as on the game's own platform, and "*.*" shows every file,
// also those without a dot. Where no initial folder is given the dialog opens
// in the user's home folder (on Windows: where the system chooses).
void ConfigureOpenDialog(QFileDialog& dialog, const OpenFileRequest& request);

// The text a Qt widget shows for `text`: a carriage return and line feed
// become one line break.
QString DisplayText(const std::string& text);

}  // namespace vellmora
