// "Zoom", "About", "Exit" and closing the main window, driven through the
// real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "tests/windows/viewer_fixture.hpp"
#include "windows/common/no_thumbnail.hpp"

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

  // What Image1 of the open Zoom window shows, as drawn on screen.
  QImage ZoomPicture() {
    QWidget* zoom = SecondaryWindow("Zoom");
    if (!zoom) return {};
    auto* image = zoom->findChild<QLabel*>("Image1");
    if (!image) return {};
    return image->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  // The red-and-green thumbnail fills Image1 (153 x 129) from edge to edge.
  void ExpectZoomShowsHalves() {
    const QImage shown = ZoomPicture();
    ASSERT_EQ(shown.size(), QSize(153, 129));
    EXPECT_TRUE(PixelIs(shown, 3, 3, kRed));
    EXPECT_TRUE(PixelIs(shown, 38, 64, kRed));
    EXPECT_TRUE(PixelIs(shown, 114, 64, kGreen));
    EXPECT_TRUE(PixelIs(shown, 149, 125, kGreen));
  }
};

TEST_F(SecondaryWindowsTest, ZoomKeepsThePictureItWasLoadedWith) {
  OpenTwoObjects();
  Click("Command9");
  QWidget* zoom = SecondaryWindow("Zoom");
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->windowTitle(), "Large Image View ");
  EXPECT_EQ(zoom->findChild<QLabel*>("Label1")->text(), "THE QUALITY MAY BE POOR");
  ExpectZoomShowsHalves();

  // Another selection changes Picture1 but not the enlarged picture, and a
  // second "Zoom" only brings the same window forward.
  ClickEntry(1);
  EXPECT_EQ(Shown(Control<QLabel>("Picture1")).size(), QSize(30, 30));
  ExpectZoomShowsHalves();
  Click("Command9");
  EXPECT_EQ(SecondaryWindow("Zoom"), zoom);
  ExpectZoomShowsHalves();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window_->isEnabled());
}

TEST_F(SecondaryWindowsTest, ZoomAfterCloseShowsTheCurrentPicture) {
  OpenTwoObjects();
  Click("Command9");
  ClickEntry(1);
  Click("Command1", SecondaryWindow("Zoom"));
  ProcessDeferredDeletes();
  EXPECT_EQ(SecondaryWindow("Zoom"), nullptr);
  EXPECT_EQ(LoadedWindow("Zoom"), nullptr);

  // Loaded again: the no-thumbnail sign, stretched 5.1 times across and
  // 4.3 times down. Spots well inside the ring, the bar and the black.
  Click("Command9");
  const QImage shown = ZoomPicture();
  ASSERT_EQ(shown.size(), QSize(153, 129));
  const uint32_t red = kNoThumbnailRed & 0xFFFFFF;
  const struct {
    int x, y;
    uint32_t rgb;
  } spots[] = {
      {7, 62, red},    // left side of the ring
      {73, 62, red},   // the middle of the bar
      {104, 36, red},  // the bar towards the upper right
      {43, 88, red},   // the bar towards the lower left
      {43, 36, 0},     // upper left inside the ring
      {104, 88, 0},    // lower right inside the ring
      {2, 2, 0},       // corner, outside the ring
  };
  for (const auto& s : spots) EXPECT_TRUE(PixelIs(shown, s.x, s.y, s.rgb));
}

TEST_F(SecondaryWindowsTest, TheZoomWindowsCloseButtonUnloadsItToo) {
  OpenTwoObjects();
  Click("Command9");
  ASSERT_NE(SecondaryWindow("Zoom"), nullptr);
  SecondaryWindow("Zoom")->close();
  ProcessDeferredDeletes();
  EXPECT_EQ(LoadedWindow("Zoom"), nullptr);
  ClickEntry(1);
  Click("Command9");
  EXPECT_EQ(ZoomPicture().pixel(7, 62), 0xFF000000u | (kNoThumbnailRed & 0xFFFFFF));
}

struct NoZoomCase {
  const char* name;
  std::function<fixture::Bytes()> last_file;  // none: nothing opened
  friend void PrintTo(const NoZoomCase& c, std::ostream* out) { *out << c.name; }
};

class ZoomDoesNothingTest : public SecondaryWindowsTest,
                            public ::testing::WithParamInterface<NoZoomCase> {};

TEST_P(ZoomDoesNothingTest, WhenTheLastFileHadNoObjects) {
  if (GetParam().last_file) {
    OpenTwoObjects();
    OpenThroughDialog(WriteFile("last.iff", GetParam().last_file()));
  }
  Click("Command9");
  EXPECT_EQ(SecondaryWindow("Zoom"), nullptr);
  EXPECT_EQ(LoadedWindow("Zoom"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomDoesNothingTest,
    ::testing::Values(
        NoZoomCase{"AtStart", nullptr},
        NoZoomCase{"AfterAFileWithoutObjects", [] { return fixture::ObjectFile({}, {}, {}); }},
        NoZoomCase{"AfterARejectedFile", [] { return fixture::TextBytes("not an object file"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondaryWindowsTest, AboutTwiceGivesOneAboutWindow) {
  Click("Command12");
  QWidget* about = SecondaryWindow("about");
  ASSERT_NE(about, nullptr);
  Click("Command12");
  EXPECT_EQ(SecondaryWindow("about"), about);
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "about" && widget->isVisible()) ++shown;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(about->windowTitle(), "About Vellmora Viewer");
  EXPECT_EQ(about->findChild<QLabel*>("Label1")->text(), "Vellmora Viewer");
  EXPECT_EQ(about->findChild<QPushButton*>("Command1")->text(), "OK");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  Click("Command1", about);
  ProcessDeferredDeletes();
  EXPECT_EQ(SecondaryWindow("about"), nullptr);
  EXPECT_EQ(LoadedWindow("about"), nullptr);
  Click("Command12");
  EXPECT_NE(SecondaryWindow("about"), nullptr);
}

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

struct EndCase {
  const char* name;
  std::function<void(ViewerTest&, QWidget&)> end;
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class EndProgramTest : public SecondaryWindowsTest, public ::testing::WithParamInterface<EndCase> {
 public:
  void PressExit() { Click("Command13"); }
};

TEST_P(EndProgramTest, EndsAtOnceAndClosesEveryWindow) {
  OpenTwoObjects();
  Click("Command9");
  Click("Command12");
  ASSERT_NE(SecondaryWindow("Zoom"), nullptr);
  ASSERT_NE(SecondaryWindow("about"), nullptr);

  // The program must end its event loop itself, not through Qt ending it
  // when the last window closes; the guard only stops a test that hangs.
  QApplication::setQuitOnLastWindowClosed(false);
  QTimer::singleShot(0, window_.get(), [this] { GetParam().end(*this, *window_); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(10000);
  const int status = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(true);
  EXPECT_EQ(status, 0);

  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(LoadedWindow("Zoom"), nullptr);
  EXPECT_EQ(LoadedWindow("about"), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
  }
  EXPECT_TRUE(dialogs_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, EndProgramTest,
                         ::testing::Values(EndCase{"Exit",
                                                   [](ViewerTest& test, QWidget&) {
                                                     static_cast<EndProgramTest&>(test).PressExit();
                                                   }},
                                           EndCase{"ClosingTheMainWindow",
                                                   [](ViewerTest&, QWidget& window) {
                                                     window.close();
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::testing
