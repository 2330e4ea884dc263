#include "ui/qt/dialogs.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace vellmora {

namespace {

// Qt's filter text for one choice: the name, then the patterns in brackets.
// The dialog is told to hide the bracketed part, so it shows just the name.
QString QtNameFilter(const FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.pattern);
  patterns.replace(';', ' ');
  QStringList list = patterns.split(' ', Qt::SkipEmptyParts);
  for (QString& pattern : list) {
    if (pattern == "*.*") pattern = "*";
  }
  return QString::fromStdString(filter.name) + " (" + list.join(' ') + ")";
}

}  // namespace

QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace("\r\n", "\n");
  return shown;
}

void ConfigureOpenDialog(QFileDialog& dialog, const OpenFileRequest& request) {
#ifndef _WIN32
  // Qt's own dialog matches name patterns without regard to case; a native
  // one on Linux might not.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Like the game platform's dialog, a typed name need not exist; the open
  // command reports a file that cannot be opened.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

  QStringList filters;
  for (const FileFilter& filter : request.filters) filters << QtNameFilter(filter);
  dialog.setNameFilters(filters);
  if (request.filter_index >= 0 && request.filter_index < filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index]);
  }

  if (request.initial_folder) {
    dialog.setDirectory(QString::fromStdString(*request.initial_folder));
  } else {
#ifndef _WIN32
    dialog.setDirectory(QDir::homePath());
#endif
  }
  dialog.selectFile(request.file_name);
}

void QtDialogs::ShowMessage(QWidget* parent, const std::string& title, const std::string& text) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(DisplayText(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

QString QtDialogs::ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent);
  ConfigureOpenDialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace vellmora
