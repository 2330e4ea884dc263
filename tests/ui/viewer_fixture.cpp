/*
 * Runs the real main window for a test and drives it through mouse clicks and queued dialog
 * answers. SetUp shows the window before the test body, and the helpers find controls by object
 * name below it. Secondary windows are looked up among the application's top-level widgets
 * instead, so those lookups still work after window_ is reset.
 */
#include "tests/ui/viewer_fixture.hpp"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include "ui/qt/qt_services.hpp"

namespace vellmora::testing {

fixture::Bytes HalvesBitmap(int width, int height, uint32_t left, uint32_t right) {
  // Integer division: width 5 gives columns 0 and 1 to left, 2 to 4 to right.
  return fixture::Bitmap(width, height, [=](int x, int) { return x < width / 2 ? left : right; });
}

void ViewerTest::SetUp() {
  BeforeWindow();
  window_ = std::make_unique<MainWindow>(dialogs_, loader_);
  window_->services().SetProgramFolder(program_folder_.path());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void ViewerTest::TearDown() {
  // Does nothing if the test has already reset the window.
  window_.reset();
  ProcessDeferredDeletes();
}

void ViewerTest::Click(const char* button, QWidget* window) {
  QWidget* scope = window ? window : window_.get();
  auto* command = scope->findChild<QPushButton*>(button);
  // A failure here returns from Click only; the calling test goes on.
  ASSERT_NE(command, nullptr) << button;
  QTest::mouseClick(command, Qt::LeftButton);
}

void ViewerTest::ClickEntry(int row) {
  auto* list = Control<QListWidget>("List1");
  ASSERT_LT(row, list->count());
  // Item rectangles are in viewport coordinates, so the click goes to the viewport.
  const QRect entry = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
}

QString ViewerTest::WriteFile(const std::string& name, const fixture::Bytes& bytes) const {
  return QString::fromStdString(folder_.Write(name, bytes));
}

void ViewerTest::OpenThroughDialog(const QString& path) {
  // Queued first, because the click runs the open command before it returns.
  dialogs_.answers.push_back(path);
  Click("Command10");
}

QWidget* ViewerTest::SecondaryWindow(const char* name) const {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return widget;
  }
  return nullptr;
}

QWidget* ViewerTest::LoadedWindow(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name) return widget;
  }
  return nullptr;
}

void ViewerTest::ProcessDeferredDeletes() {
  // Needed because deleteLater() waits for an event loop, which a test body does not run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage ViewerTest::Shown(const QLabel* picture) {
  return picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

std::string ViewerTest::Caption(const char* control) const {
  return window_->services().Caption(control);
}

::testing::AssertionResult PixelIs(const QImage& image, int x, int y, uint32_t rgb) {
  if (image.isNull() || !image.valid(x, y)) {
    return ::testing::AssertionFailure() << "no pixel (" << x << ", " << y << ")";
  }
  const QRgb pixel = image.pixel(x, y);
  // Opaque alpha is added, so kRed is compared as 0xFFC01010.
  const uint32_t want = 0xFF000000u | rgb;
  if (pixel == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << std::hex << pixel << ", not " << want;
}

}  // namespace vellmora::testing
