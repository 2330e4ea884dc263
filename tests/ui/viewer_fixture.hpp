#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <string>

#include "fixtures/fixture_builder.hpp"
#include "pictures/qt_picture_loader.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/ui/fake_dialogs.hpp"
#include "ui/qt/main_window.hpp"

namespace vellmora::testing {

// Solid colours of the fixture thumbnails, as 0xRRGGBB.
inline constexpr uint32_t kRed = 0xC01010;
inline constexpr uint32_t kGreen = 0x10A040;
inline constexpr uint32_t kBlue = 0x2040C0;
inline constexpr uint32_t kYellow = 0xE0D020;

// A bitmap file whose left half is `left` and right half `right`.
fixture::Bytes HalvesBitmap(int width, int height, uint32_t left, uint32_t right);

// The viewer's main window on screen (offscreen), with the test's dialogs and
// a program folder of its own for the temporary bitmap files.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs before the main window is made, which reads the start-up settings.
  virtual void BeforeWindow() {}

  // A control of the main window by its name.
  template <class T = QWidget>
  T* Control(const char* name) const {
    T* control = window_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Presses a command button of `window` (the main window by default) with the mouse.
  void Click(const char* button, QWidget* window = nullptr);
  // Clicks entry `row` of List1 with the mouse.
  void ClickEntry(int row);
  // Writes an object file into the test's folder and returns its path.
  QString WriteFile(const std::string& name, const fixture::Bytes& bytes) const;
  // "Open IFF" with the dialog answered with `path` (empty: Cancel).
  void OpenThroughDialog(const QString& path);

  // The open secondary window of that object name, or null.
  QWidget* SecondaryWindow(const char* name) const;
  // The window of that object name while it is loaded, shown or not, or null.
  static QWidget* LoadedWindow(const char* name);
  // Lets deferred deletions of closed windows happen.
  static void ProcessDeferredDeletes();

  // The picture currently shown by a picture control, as ARGB32.
  static QImage Shown(const QLabel* picture);
  std::string Caption(const char* control) const;

  TempFolder folder_;
  TempFolder program_folder_;
  QtPictureLoader loader_;
  FakeDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

// Whether a pixel of `image` is 0xRRGGBB (opaque).
::testing::AssertionResult PixelIs(const QImage& image, int x, int y, uint32_t rgb);

}  // namespace vellmora::testing
