// The windows' layouts: every control where the twips layout puts it
// (15 twips to the pixel), the window frames, and the main window rendered to
// an image with the pictures and flat text boxes where they belong.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "tests/ui/viewer_fixture.hpp"
#include "ui/common/no_thumbnail.hpp"
#include "ui/qt/picture_image.hpp"

namespace vellmora::testing {
namespace {

// Checks the fixed pixel layout of the program's windows against tables of expected rectangles.
// Each test takes window_ from the ViewerTest fixture, finds controls by object name and compares
// their position, their state or an image grabbed from the widget. kMainWindow serves two tests:
// one compares it with the widgets, the other uses it to choose sample points in the rendered
// window. The image tests first open a file through the dialog, because the picture and the
// description come from the selected entry.
struct Place {
  const char* name;
  QRect in_window;  // pixels, relative to the client area of the window
};

// Controls in frames are placed relative to the frame: Frame2 at (8, 48),
// Frame1 at (8, 128), Label4 at (8, 376).
const Place kMainWindow[] = {
    {"Command10", {8, 8, 81, 25}},   {"Command9", {96, 8, 81, 25}},
    {"Command12", {184, 8, 81, 25}}, {"Command13", {272, 8, 81, 25}},
    {"Frame2", {8, 48, 345, 73}},    {"Picture1", {16, 64, 57, 49}},
    {"Label2", {104, 64, 49, 17}},   {"Text1", {136, 64, 201, 19}},
    {"Label3", {104, 80, 49, 17}},   {"Text2", {136, 80, 201, 19}},
    {"Label6", {104, 96, 57, 17}},   {"txtPrice", {136, 96, 201, 19}},
    {"Frame1", {8, 128, 345, 241}},  {"OBJDesc", {16, 144, 329, 217}},
    {"Label4", {8, 376, 345, 121}},  {"List1", {16, 392, 329, 95}},
};

// Maps the control's top left corner up through its parents, so nested controls compare in window
// pixels. Picture1 at (8, 16) inside Frame2 at (8, 48) gives (16, 64). The window must be an
// ancestor of the control, as mapTo requires.
QRect InWindow(const QWidget& control, const QWidget& window) {
  return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

class LayoutTest : public ViewerTest {};

TEST_F(LayoutTest, MainWindowControlsStandWhereTheLayoutPutsThem) {
  EXPECT_EQ(window_->objectName(), "FrmMain");
  EXPECT_EQ(window_->windowTitle(), "Vellmora Viewer");
  EXPECT_EQ(window_->size(), QSize(364, 508));
  for (const Place& p : kMainWindow) {
    QWidget* control = Control(p.name);
    // The next lines dereference the control, so a missing one ends the test here.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(InWindow(*control, *window_), p.in_window) << p.name;
    EXPECT_TRUE(control->isVisible()) << p.name;
  }
  QWidget* picture2 = Control("Picture2");
  EXPECT_FALSE(picture2->isVisible());
  // Being hidden is not enough: Picture2 must also lie outside the window's client area.
  EXPECT_FALSE(window_->rect().intersects(picture2->geometry()));
}

// Only Chair has a bitmap: picture 70, 20 by 10 pixels, red on the left and green on the right.
// Lamp refers to picture 71, which the file does not hold, so selecting it later must bring up the
// no-thumbnail sign.
TEST_F(LayoutTest, RenderedWindowShowsPicturesAndFlatBoxesInPlace) {
  OpenThroughDialog(WriteFile(
      "two.iff", fixture::ObjectFile({{"Chair", 1, 10, 8, 1, 70}, {"Lamp", 2, 20, 0, 0, 71}}, {},
                                     {{70, HalvesBitmap(20, 10, kRed, kGreen)}})));
  QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The coordinates below are layout pixels, so the image must have exactly one pixel for each of
  // them.
  ASSERT_EQ(shot.size(), QSize(364, 508));
  // The thumbnail's corners at Picture1's top left corner, (16, 64).
  EXPECT_TRUE(PixelIs(shot, 16, 64, kRed));
  // The last pixel of a 20 by 10 picture is at offset (19, 9), here (35, 73) in the window.
  EXPECT_TRUE(PixelIs(shot, 16 + 19, 64 + 9, kGreen));
  // Beside the resized Picture1 lies the frame's own background.
  EXPECT_FALSE(PixelIs(shot, 16 + 20, 64 + 5, kGreen));

  // The flat text boxes: no border, the menu colour right up to their edges.
  const QRgb menu = QApplication::palette("QMenu").color(QPalette::Window).rgb();
  for (const Place& p : kMainWindow) {
    // rfind with position 0 matches only at the start of the name, so Text1, Text2 and txtPrice
    // remain.
    if (std::string(p.name).rfind("Text", 0) != 0 && std::string(p.name) != "txtPrice") continue;
    const QRect r = p.in_window;
    // QRect's right and bottom are inclusive: Text1 starts at x 136 and is 201 wide, so its right
    // edge is pixel 336. A border would show at these points.
    for (QPoint edge : {r.topRight(), r.bottomRight(), QPoint(r.right() - 3, r.top())}) {
      EXPECT_EQ(shot.pixel(edge), menu) << p.name << " at " << edge.x() << "," << edge.y();
    }
  }

  ClickEntry(1);
  // The earlier image is a snapshot, so the window must be grabbed again after the selection
  // changes.
  shot = window_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage sign = ToImage(NoThumbnailPicture());
  // The whole 30 by 30 area is compared, so a single differing pixel fails the test.
  EXPECT_EQ(shot.copy(16, 64, 30, 30), sign);
}

TEST_F(LayoutTest, ALongDescriptionWrapsInsideItsLabel) {
  std::string words;
  // Forty words make 360 characters, meant to need several lines in a label 329 pixels wide.
  for (int i = 0; i < 40; ++i) words += "wrapping ";
  OpenThroughDialog(WriteFile(
      "long.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}}, {{70, "Chair", words}}, {})));
  auto* label = Control<QLabel>("OBJDesc");
  ASSERT_EQ(label->text().toStdString(), words);
  const QImage drawn = label->grab().toImage();
  // The line height comes from the label's own font, so the band searched for the third line
  // follows whatever font is in use.
  const int line = label->fontMetrics().lineSpacing();
  // Text (dark pixels) on the third line, and none past the label's width.
  bool third_line_inked = false;
  for (int x = 0; x < drawn.width(); ++x) {
    for (int y = 2 * line; y < 3 * line; ++y) {
      if (qGray(drawn.pixel(x, y)) < 100) third_line_inked = true;
    }
  }
  EXPECT_TRUE(third_line_inked);
  // The label must keep its layout width and not grow to fit the text.
  EXPECT_EQ(label->width(), 329);
}

// Both secondary windows are open at once with the main one, so a single table checks the three
// frames. The pointers are asserted first because the table's loop dereferences them.
TEST_F(LayoutTest, WindowFramesAndPlaces) {
  OpenThroughDialog(
      WriteFile("one.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}}, {}, {})));
  Click("Command9");
  Click("Command12");
  QWidget* zoom = SecondaryWindow("Zoom");
  QWidget* about = SecondaryWindow("about");
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(about, nullptr);

  const struct {
    QWidget* window;
    QSize size;
    Qt::WindowType kind;
  } windows[] = {{window_.get(), {364, 508}, Qt::Window},
                 {zoom, {168, 190}, Qt::Window},
                 {about, {261, 62}, Qt::Window}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window->objectName().toStdString());
    EXPECT_EQ(w.window->size(), w.size);
    // Fixed size.
    EXPECT_EQ(w.window->minimumSize(), w.size);
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(w.window->maximumSize(), w.size);
    const Qt::WindowFlags flags = w.window->windowFlags();
    // The whole masked value is compared because other window types, such as Qt::Dialog, contain
    // the Qt::Window bit too.
    EXPECT_EQ(flags & Qt::WindowType_Mask, w.kind);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.window->windowIcon().isNull());
    EXPECT_EQ(w.window->windowIcon().pixmap(32).toImage().size(), QSize(32, 32));
    // The window with its frame centred on the screen.
    const QPoint centre = w.window->screen()->availableGeometry().center();
    // frameGeometry includes the title bar and borders, unlike geometry. The one pixel of
    // tolerance below allows for centres being rounded to whole pixels.
    const QPoint middle = w.window->frameGeometry().center();
    EXPECT_LE(std::abs(middle.x() - centre.x()), 1) << middle.x() << " vs " << centre.x();
    EXPECT_LE(std::abs(middle.y() - centre.y()), 1) << middle.y() << " vs " << centre.y();
  }

  const Place zoom_places[] = {
      {"Label1", {8, 8, 153, 17}}, {"Image1", {8, 24, 153, 129}}, {"Command1", {8, 160, 153, 25}}};
  for (const Place& p : zoom_places) {
    // The search starts at the window itself because Zoom and about both have a Label1 and a
    // Command1.
    EXPECT_EQ(InWindow(*zoom->findChild<QWidget*>(p.name), *zoom), p.in_window) << p.name;
  }
  // The alignment value also holds vertical flags, so only the horizontal bit is compared.
  EXPECT_EQ(zoom->findChild<QLabel*>("Label1")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  const Place about_places[] = {{"Label1", {8, 8, 121, 17}}, {"Command1", {152, 8, 97, 25}}};
  for (const Place& p : about_places) {
    EXPECT_EQ(InWindow(*about->findChild<QWidget*>(p.name), *about), p.in_window) << p.name;
  }
}

// Ctrl+A must select the text, which copying needs, while typing and Backspace must change
// nothing. In an editable box "99" would replace the selected 1234.
TEST_F(LayoutTest, TextBoxesAreReadOnlyButLetTheUserCopy) {
  OpenThroughDialog(
      WriteFile("one.iff", fixture::ObjectFile({{"Chair", 1, 1234, 0, 0, 70}}, {}, {})));
  auto* price = Control<QLineEdit>("txtPrice");
  price->setFocus();
  QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(price, "99");
  QTest::keyClick(price, Qt::Key_Backspace);
  EXPECT_EQ(price->text(), "1234");
  EXPECT_EQ(price->selectedText(), "1234");
  EXPECT_FALSE(price->hasFrame());
}

}  // namespace
}  // namespace vellmora::testing
