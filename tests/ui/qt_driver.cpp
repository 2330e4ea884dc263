// The window scenarios on the Qt windows: the real widgets on Qt's offscreen
// platform, clicked with the mouse, the dialogs answered by FakeDialogs, the
// start-up registry a Wine prefix of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "pictures/qt_picture_loader.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/ui/fake_dialogs.hpp"
#include "tests/ui/viewer_driver.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/qt_services.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

// Runs every scenario from WindowScenarios() as its own test by putting QtDriver behind the
// ViewerDriver interface. Start has to come first: it builds the registry files and creates
// window_, which most other calls use. Actions then send mouse, drag or close events to the
// widgets, while queries read the widgets, the window's services or what dialogs_ recorded.
// Window() turns a window name into a widget for both kinds of call. Images are returned as a
// plain Picture, so scenarios need no Qt types.
Picture FromImage(const QImage& shown) {
  Picture picture;
  // A null image, such as that of a label without a pixmap, becomes a default Picture with no
  // pixels.
  if (shown.isNull()) return picture;
  const QImage image = shown.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  // Pixels are stored row by row from the top, so (x, y) ends up at index y * width + x.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y));
  }
  return picture;
}

// A registry text as Wine writes it in its files: backslashes doubled.
std::string WineText(std::string text) {
  // The step of 2 jumps over the pair just made; otherwise the search would find the inserted
  // backslash again and never end. In C:\Games the match at 2 is doubled and the search resumes at
  // 4.
  for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\\');
  }
  return text;
}

// Holds all state of one scenario: the temporary folders, the fake dialogs and the window. Methods
// returning void use ASSERT macros, which leave only that method, so the scenario itself goes on
// after a failure.
class QtDriver final : public ViewerDriver {
 public:
  // The variable is read here because Start overwrites it.
  QtDriver() : saved_prefix_(qgetenv("WINEPREFIX")) {}
  ~QtDriver() override {
    window_.reset();
    // deleteLater normally takes effect in a running event loop. Sending the deferred deletes by
    // hand destroys such objects before the environment is put back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("WINEPREFIX", saved_prefix_);
  }

  // Without an install path the registry file has its header but no key, which stands for a
  // machine where the game is not installed.
  void Start(std::optional<std::string> install_path) override {
    const fs::path root = prefix_.path();
    fs::create_directories(root / "drive_c/Games/The Sims/Downloads");
    fs::create_directories(root / "dosdevices");
    // The link target is relative to dosdevices, so it leads to the drive_c folder beside it.
    fs::create_directory_symlink("../drive_c", root / "dosdevices/c:");
    std::ofstream registry(root / "system.reg");
    registry << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    if (install_path) {
      registry << "[Software\\\\Maxis\\\\The Sims] 1700000000\n"
               << "\"InstallPath\"=\"" << WineText(*install_path) << "\"\n";
    }
    // Closing flushes the text to disk before the window can look for it.
    registry.close();
    // The prefix must be in the environment before the window is built, so that a start-up lookup
    // finds this registry.
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_.path()));

    window_ = std::make_unique<MainWindow>(dialogs_, loader_);
    window_->services().SetProgramFolder(program_folder_.path());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  std::string DownloadsFolder() override {
    // Symbolic links in the path are resolved. canonical throws if the folder does not exist, so
    // Start must have run.
    return fs::canonical(fs::path(prefix_.path()) / "drive_c/Games/The Sims/Downloads").string();
  }

  // Laid out in pixels at 96 dots per inch; the platform scales them.
  int ScreenDpi() override { return 96; }

  std::string WriteFile(const std::string& name, const fixture::Bytes& bytes) override {
    return folder_.Write(name, bytes);
  }
  // Only the path is formed; no file is created there.
  std::string MissingFile(const std::string& name) override { return folder_.path() + "/" + name; }
  // Linux file systems have no short names.
  std::string WriteFileWithoutShortName(const std::string& name,
                                        const fixture::Bytes& bytes) override {
    return WriteFile(name, bytes);
  }

  void Open(const std::string& path) override {
    // The answer is queued before the click because the dialog takes it while the click is
    // handled. With an empty queue FakeDialogs would answer Cancel.
    dialogs_.answers.push_back(QString::fromStdString(path));
    Click("FrmMain", "Command10");
  }
  // A drag of the files' URLs entering the main window, then dropped on it.
  void Drop(const std::vector<std::string>& paths) override {
    QList<QUrl> urls;
    for (const std::string& path : paths)
      urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    // The events only point to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(window_->width() / 2, window_->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    // sendEvent returns after the handler has run, so the verdict is already known. A refused drag
    // ends here and no drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
    QCoreApplication::processEvents();
  }
  void Select(int row) override {
    auto* list = window_->findChild<QListWidget*>("List1");
    ASSERT_LT(row, list->count());
    const QRect entry = list->visualItemRect(list->item(row));
    // visualItemRect gives viewport coordinates, and the viewport is the widget that receives a
    // list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  }
  void Click(std::string_view window, std::string_view button) override {
    QWidget* scope = Window(window);
    ASSERT_NE(scope, nullptr) << window;
    auto* command = scope->findChild<QPushButton*>(Name(button));
    ASSERT_NE(command, nullptr) << button;
    QTest::mouseClick(command, Qt::LeftButton);
    // Windows the click handed to deleteLater are destroyed now, so the next step does not meet
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Close(std::string_view window) override {
    // Closing a window that is not open does nothing.
    if (QWidget* w = Window(window)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  int RunUntilEnd(const std::function<void()>& action) override {
    // The program must end its event loop itself, not through Qt ending it
    // when the last window closes; the guard only stops a test that hangs.
    QApplication::setQuitOnLastWindowClosed(false);
    // The zero timer holds the action back until exec runs the event loop, so an exit requested by
    // the action ends that loop.
    QTimer::singleShot(0, window_.get(), action);
    QTimer guard;
    guard.setSingleShot(true);
    // After 10 seconds the loop is ended with status -1, which tells a hang from the program's own
    // exit status.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    const int status = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
  }

  bool IsOpen(std::string_view window) override {
    QWidget* w = Window(window);
    // Window() returns the main window even when hidden, so visibility is checked here as well.
    return w && w->isVisible();
  }
  std::string Title(std::string_view window) override {
    QWidget* w = Window(window);
    return w ? w->windowTitle().toStdString() : std::string();
  }
  std::string Text(std::string_view window, std::string_view control) override {
    QWidget* scope = Window(window);
    if (!scope) return {};
    QWidget* widget = scope->findChild<QWidget*>(Name(control));
    // Buttons are handled first in any window. Other main window controls go through the services,
    // and in other windows only labels have a text. qobject_cast accepts null, so an unknown name
    // there ends in the empty string.
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
    if (scope == window_.get()) return window_->services().Caption(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    return {};
  }
  std::optional<Rect> Place(std::string_view window, std::string_view control) override {
    QWidget* scope = Window(window);
    if (!scope) return std::nullopt;
    // An empty control name asks for the window's own client area, placed at the origin.
    if (control.empty()) return Rect{0, 0, scope->width(), scope->height()};
    QWidget* widget = scope->findChild<QWidget*>(Name(control));
    if (!widget) return std::nullopt;
    const QPoint at = widget->mapTo(scope, QPoint(0, 0));
    return Rect{at.x(), at.y(), widget->width(), widget->height()};
  }

  Size TextExtent(std::string_view window, std::string_view control) override {
    QWidget* scope = Window(window);
    QWidget* widget = scope ? scope->findChild<QWidget*>(Name(control)) : nullptr;
    if (!widget) return {0, 0};
    const QString text = QString::fromStdString(Text(window, control));
    const QFontMetrics metrics = widget->fontMetrics();
    // The text is measured as a single line in the widget's own font; a missing window or control
    // gives 0 by 0.
    return {metrics.horizontalAdvance(text), metrics.height()};
  }
  Picture Screenshot(std::string_view window) override {
    QWidget* w = Window(window);
    // grab renders the client area with its child widgets but without the window frame.
    return w ? FromImage(w->grab().toImage()) : Picture{};
  }

  std::vector<std::string> ListEntries() override {
    std::vector<std::string> entries;
    auto* list = window_->findChild<QListWidget*>("List1");
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
    return entries;
  }
  int32_t ItemData(int row) override { return window_->services().ListItemData(row); }
  int ListIndex() override { return window_->findChild<QListWidget*>("List1")->currentRow(); }
  int ImageListCount() override { return window_->services().ImageListCount(); }
  Picture Picture1() override {
    // This reads the label's pixmap, not a rendering of the label, so the size is that of the
    // picture itself.
    return FromImage(window_->findChild<QLabel*>("Picture1")->pixmap().toImage());
  }
  Picture ZoomImage() override {
    QWidget* zoom = Window("Zoom");
    auto* image = zoom ? zoom->findChild<QWidget*>("Image1") : nullptr;
    // Here the widget is rendered, so the result has the size of Image1 and shows the picture as
    // drawn in it.
    return image ? FromImage(image->grab().toImage()) : Picture{};
  }

  std::vector<Message> Messages() override {
    std::vector<Message> messages;
    // Nothing clears the record, so this returns all messages since the driver was made, oldest
    // first.
    for (const auto& m : dialogs_.messages) messages.push_back({m.title, m.text});
    return messages;
  }
  std::vector<DialogRequest> Requests() override {
    std::vector<DialogRequest> requests;
    for (const auto& r : dialogs_.requests) {
      requests.push_back({r.filters, r.filter_index, r.file_name.toStdString(), r.initial_folder});
    }
    return requests;
  }
  std::string IffName() override { return window_->reader().iffname; }

 private:
  static QString Name(std::string_view name) {
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  // The main window is returned directly, hidden or not, and is null before Start. Other windows
  // must be visible, so one that is closed but not yet destroyed counts as absent.
  QWidget* Window(std::string_view name) const {
    if (name == "FrmMain") return window_.get();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == Name(name) && widget->isVisible()) return widget;
    }
    return nullptr;
  }

  TempFolder folder_;
  TempFolder program_folder_;
  TempFolder prefix_;
  QByteArray saved_prefix_;
  QtPictureLoader loader_;
  FakeDialogs dialogs_;
  // Declared after the dialogs and the loader it is built with, so that it is destroyed before
  // them.
  std::unique_ptr<MainWindow> window_;
};

class QtWindowScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(QtWindowScenario, Passes) {
  // A new driver for each scenario means that no window, folder or recorded message carries over.
  QtDriver driver;
  GetParam().run(driver);
}

// The scenario's name becomes part of the test name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, QtWindowScenario, ::testing::ValuesIn(WindowScenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
