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
  const QCommandLineOption quit_after_open(
      "quit-after-open", "End once FILE is open and the window drawn (for timing the start).");
  parser.addOption(quit_after_open);
  parser.process(app);

  vellmora::QtPictureLoader loader;
  vellmora::QtDialogs dialogs;
  vellmora::MainWindow window(dialogs, loader);
  window.show();

  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString path = QFileInfo(files.first()).absoluteFilePath();
    // Opened once the window is on screen, so its messages have a parent to show over.
    const bool quit = parser.isSet(quit_after_open);
    QTimer::singleShot(0, &window, [&window, path, quit] {
      window.OpenPath(path);
      if (!quit) return;
      window.repaint();
      QCoreApplication::exit(0);
    });
  }
  return QApplication::exec();
}
