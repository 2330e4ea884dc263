// vellmora-viewer [FILE]: the viewer's main window; a file named on the
// command line is opened at start as if it had been chosen in the dialog.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "dialogs.hpp"
#include "icon.hpp"
#include "main_window.hpp"
#include "qt_picture_loader.hpp"

#ifndef VELLMORA_VERSION
#define VELLMORA_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("vellmora-viewer");
  QApplication::setApplicationVersion(VELLMORA_VERSION);
  QApplication::setDesktopFileName("vellmora-viewer");
  QApplication::setWindowIcon(vellmora::AppIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription("Shows the objects of a life-simulation object file.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "An object file to open at start.", "[FILE]");
  parser.process(app);

  vellmora::QtPictureLoader loader;
  vellmora::QtDialogs dialogs;
  vellmora::MainWindow window(dialogs, loader);
  window.show();

  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString path = QFileInfo(files.first()).absoluteFilePath();
    // Opened once the window is on screen, so its messages have a parent to show over.
    QTimer::singleShot(0, &window, [&window, path] { window.OpenPath(path); });
  }
  return QApplication::exec();
}
