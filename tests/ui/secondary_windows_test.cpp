// What only the Qt windows show about "Zoom" and "About": windows of their
// own, and the main window's destruction taking them along. The commands
// themselves are window scenarios (scenarios.cpp, run by qt_driver.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <utility>

#include "tests/ui/viewer_fixture.hpp"

namespace vellmora::testing {
namespace {

class SecondaryWindowsTest : public ViewerTest {
 protected:
  // Object 0 has a 20 x 10 thumbnail, red on the left and green on the
  // right; object 1 has none.
  void OpenTwoObjects() {
    OpenThroughDialog(WriteFile(
        "two.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}, {"Lamp", 2, 20, 0, 0, 71}}, {},
                                       {{70, HalvesBitmap(20, 10, kRed, kGreen)}})));
    ASSERT_EQ(Control<QListWidget>("List1")->count(), 2);
  }
};

// Zoom and About are windows of their own, like the main window: no owner,
// no transient parent and not of the dialog kind, any of which makes a window
// manager keep them above the main window. Each command brings its window to
// the front, and the main window can come to the front over them.
TEST_F(SecondaryWindowsTest, ZoomAndAboutAreNotKeptAboveTheMainWindow) {
  OpenTwoObjects();
  for (const auto& [command, name] : {std::pair{"Command9", "Zoom"}, {"Command12", "about"}}) {
    SCOPED_TRACE(name);
    Click(command);
    QWidget* window = SecondaryWindow(name);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);

    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_TRUE(window->isVisible());
    Click(command);
    EXPECT_EQ(SecondaryWindow(name), window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
}

// The main window going away without being closed takes both windows with it.
TEST_F(SecondaryWindowsTest, DestroyingTheMainWindowClosesZoomAndAbout) {
  OpenTwoObjects();
  Click("Command9");
  Click("Command12");
  ASSERT_NE(SecondaryWindow("Zoom"), nullptr);
  ASSERT_NE(SecondaryWindow("about"), nullptr);
  window_.reset();
  ProcessDeferredDeletes();
  EXPECT_EQ(LoadedWindow("Zoom"), nullptr);
  EXPECT_EQ(LoadedWindow("about"), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
  }
}

}  // namespace
}  // namespace vellmora::testing
