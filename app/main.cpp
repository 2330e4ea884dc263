// vellmora-viewer [FILE]: the viewer's main window; a file named on the
// command line is opened at start as if it had been chosen in the dialog.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "base/build_info.hpp"
#include "windows/qt/dialogs.hpp"
#include "windows/qt/icon.hpp"
#include "windows/qt/main_window.hpp"
#include "windows/qt/qt_picture_loader.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("vellmora-viewer");
  QApplication::setApplicationVersion(vellmora::kVersion);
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
