// What only the Qt widgets show of the open command: selecting with the
// keyboard, a dropped file, and how the details are drawn (a '&' in a frame
// caption, plain text in the description). Opening, selecting, Cancel and
// rejected files are window scenarios (scenarios.cpp, run by qt_driver.cpp).
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>

#include "reader/parse_iff.hpp"
#include "tests/ui/viewer_fixture.hpp"
#include "ui/common/no_thumbnail.hpp"
#include "ui/qt/picture_image.hpp"
#include "ui/qt/qt_services.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;

// Four objects: two with thumbnails of their own, one with a description but
// no thumbnail, one with neither; captions with '&' and markup.
Bytes CatalogueFile() {
  return fixture::ObjectFile(
      {{"Chair", 128, 120, 8, 1, 2000},
       {"Lamp", -2, -5, 2, 4, 2001},
       {"Crate", 300, 32767, 0, 0, 2999},
       {"Sofa & Co", 131, 450, 32 | 8, 2, 2002}},
      {{2000, "Wicker Chair", "Light & airy.\r\nSeats one."},
       {2001, "Brass Lamp", "A <b>warm</b> glow."},
       {2002, "Sofa & Co", "Soft."}},
      {{2000, HalvesBitmap(20, 10, kRed, kGreen)}, {2002, HalvesBitmap(12, 12, kBlue, kYellow)}});
}

std::string Lines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

struct Thumbnail {
  int width = 0;  // 0: the no-thumbnail picture
  int height = 0;
  uint32_t left = 0;
  uint32_t right = 0;
};

struct EntryCase {
  int row;
  std::string text;
  int32_t item_data;
  std::string price;
  uint8_t room;
  uint8_t type;
  std::string frame;
  std::string description;
  Thumbnail thumbnail;
};

const std::vector<EntryCase>& CatalogueEntries() {
  static const std::vector<EntryCase> cases = {
      {0,
       "Chair  128",
       0,
       "120",
       8,
       1,
       "Description: Wicker Chair",
       "Light & airy.\nSeats one.",
       {20, 10, kRed, kGreen}},
      {1, "Lamp  -2", 1, "-5", 2, 4, "Description: Brass Lamp", "A <b>warm</b> glow.", {}},
      {2,
       "Crate  300",
       -1,
       "32767",
       0,
       0,
       "Description: No Description",
       Lines(kNoDescriptionText),
       {}},
      {3,
       "Sofa & Co  131",
       2,
       "450",
       32 | 8,
       2,
       "Description: Sofa & Co",
       "Soft.",
       {12, 12, kBlue, kYellow}},
  };
  return cases;
}

class OpenCommandTest : public ViewerTest {
 protected:
  // What the details area shows, control by control, against one entry.
  void ExpectShows(const EntryCase& c) {
    SCOPED_TRACE("entry " + std::to_string(c.row));
    auto* list = Control<QListWidget>("List1");
    EXPECT_EQ(list->currentRow(), c.row);
    EXPECT_TRUE(list->item(c.row)->isSelected());
    EXPECT_EQ(Control<QLineEdit>("txtPrice")->text().toStdString(), c.price);
    EXPECT_EQ(Control<QLineEdit>("Text1")->text().toStdString(), RoomTextFor(c.room));
    EXPECT_EQ(Control<QLineEdit>("Text2")->text().toStdString(), TypeTextFor(c.type));
    EXPECT_EQ(Caption("Frame1"), c.frame);
    // A '&' in a frame caption is shown, not taken as a shortcut marker.
    EXPECT_EQ(Control<QGroupBox>("Frame1")->title(),
              QString::fromStdString(c.frame).replace("&", "&&"));
    auto* description = Control<QLabel>("OBJDesc");
    EXPECT_EQ(description->text().toStdString(), c.description);
    EXPECT_EQ(description->textFormat(), Qt::PlainText);
    ExpectPicture1(c.thumbnail);
  }

  void ExpectPicture1(const Thumbnail& t) {
    auto* picture1 = Control<QLabel>("Picture1");
    const QImage shown = Shown(picture1);
    // Picture1 takes the picture's size and keeps its top left corner.
    EXPECT_EQ(picture1->pos(), QPoint(8, 16));
    EXPECT_EQ(picture1->size(), shown.size());
    if (t.width == 0) {
      EXPECT_EQ(shown, ToImage(NoThumbnailPicture()));
      EXPECT_TRUE(PixelIs(shown, 1, 14, kNoThumbnailRed & 0xFFFFFF));
      EXPECT_TRUE(PixelIs(shown, 8, 8, 0));
      return;
    }
    ASSERT_EQ(shown.size(), QSize(t.width, t.height));
    EXPECT_TRUE(PixelIs(shown, 0, 0, t.left));
    EXPECT_TRUE(PixelIs(shown, t.width - 1, t.height - 1, t.right));
  }
};

TEST_F(OpenCommandTest, MovingTheSelectionWithTheKeyboardShowsTheEntry) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  auto* list = Control<QListWidget>("List1");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  ExpectShows(CatalogueEntries()[1]);
  QTest::keyClick(list, Qt::Key_End);
  ExpectShows(CatalogueEntries()[3]);
}

// Sends a drag of `mime` over the main window and drops it; returns whether
// the window accepted the drag.
bool DragAndDrop(QWidget& window, QMimeData& mime) {
  const QPoint at(window.width() / 2, window.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  QCoreApplication::processEvents();
  return true;
}

TEST_F(OpenCommandTest, ADroppedFileOpensAsIfChosenInTheDialog) {
  const QString path = WriteFile("catalogue.iff", CatalogueFile());
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  ASSERT_TRUE(DragAndDrop(*window_, mime));
  EXPECT_TRUE(dialogs_.requests.empty());
  EXPECT_EQ(window_->reader().iffname, path.toStdString());
  ASSERT_EQ(Control<QListWidget>("List1")->count(), 4);
  ExpectShows(CatalogueEntries()[0]);
}

TEST_F(OpenCommandTest, ADropThatIsNoFileIsRefused) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  QMimeData text;
  text.setText("catalogue.iff");
  QMimeData web;
  web.setUrls({QUrl("https://example.org/catalogue.iff")});
  EXPECT_FALSE(DragAndDrop(*window_, text));
  EXPECT_FALSE(DragAndDrop(*window_, web));
  EXPECT_EQ(Control<QListWidget>("List1")->count(), 4);
  EXPECT_TRUE(dialogs_.messages.empty());
}

}  // namespace
}  // namespace vellmora::testing
