// vellmora-viewer [FILE]: the viewer's main window; a file named on the
// command line is opened at start as if it had been chosen in the dialog.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "base/build_info.hpp"
#include "pictures/platform_loader.hpp"
#include "ui/qt/dialogs.hpp"
#include "ui/qt/icon.hpp"
#include "ui/qt/main_window.hpp"

namespace {

struct StartOptions {
  QStringList files;
  bool quit_after_open = false;
};

// Reads the command line before the window system is touched, under an
// application object that needs no display, so that --help, --version and a
// wrong option are answered (and the program ends) on any terminal.
StartOptions ParseCommandLine(int argc, char** argv) {
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName("vellmora-viewer");
  QCoreApplication::setApplicationVersion(vellmora::kVersion);
  QCommandLineParser parser;
  parser.setApplicationDescription("Shows the objects of a life-simulation object file.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "An object file to open at start.", "[FILE]");
  const QCommandLineOption quit_after_open(
      "quit-after-open", "End once FILE is open and the window drawn (for timing the start).");
  parser.addOption(quit_after_open);
  parser.process(core);
  return {parser.positionalArguments(), parser.isSet(quit_after_open)};
}

}  // namespace

int main(int argc, char** argv) {
  const StartOptions options = ParseCommandLine(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName("vellmora-viewer");
  QApplication::setApplicationVersion(vellmora::kVersion);
  QApplication::setDesktopFileName("vellmora-viewer");
  QApplication::setWindowIcon(vellmora::AppIcon());

  vellmora::PictureLoader& loader = vellmora::PlatformPictureLoader();
  vellmora::QtDialogs dialogs;
  vellmora::MainWindow window(dialogs, loader);
  window.show();

  if (!options.files.isEmpty()) {
    const QString path = QFileInfo(options.files.first()).absoluteFilePath();
    // Opened once the window is on screen, so its messages have a parent to show over.
    const bool quit = options.quit_after_open;
    QTimer::singleShot(0, &window, [&window, path, quit] {
      window.OpenPath(path);
      if (!quit) return;
      window.repaint();
      QCoreApplication::exit(0);
    });
  }
  return QApplication::exec();
}
