// The open command driven through the real widgets: the dialog's answer, the
// object list, the details of the selected entry, Cancel, rejected files and
// their message boxes, and opening a dropped file.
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
#include "settings/module.hpp"
#include "tests/windows/viewer_fixture.hpp"
#include "windows/common/no_thumbnail.hpp"
#include "windows/qt/picture_image.hpp"
#include "windows/qt/qt_services.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;

// Four objects: two with thumbnails of their own, one with a description but
// no thumbnail, one with neither; captions with '&' and markup.
Bytes CatalogueFile() {
  // The last number of an object is the id that ties it to its description and bitmap. Chair and
  // Sofa & Co find both, Lamp (2001) finds a description alone, and Crate's 2999 matches nothing.
  // Lamp's negative numbers and Crate's price of 32767, the largest 16-bit signed value, test the
  // number texts as well.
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
  // Turns each CR LF into a single LF, the form in which the description label is expected to hold
  // its text.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

// The expected picture as a size and the colours of its two halves, 0xRRGGBB. An entry written
// with {} keeps width 0 and so expects the no-thumbnail picture.
struct Thumbnail {
  int width = 0;  // 0: the no-thumbnail picture
  int height = 0;
  uint32_t left = 0;
  uint32_t right = 0;
};

struct EntryCase {
  int row;
  std::string text;
  // For these entries this equals the position of the object's description in the file: 0, 1 and
  // 2, with -1 for Crate, which has none.
  int32_t item_data;
  std::string price;
  uint8_t room;
  uint8_t type;
  std::string frame;
  std::string description;
  Thumbnail thumbnail;
};

// Entries stand in row order, so the index into this vector is also the row in the list; the tests
// rely on that when they pass CatalogueEntries()[row].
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
    // Several tests call this in a loop or more than once, so a failure has to name the entry it
    // belongs to.
    SCOPED_TRACE("entry " + std::to_string(c.row));
    auto* list = Control<QListWidget>("List1");
    // Qt keeps the current row and the selection apart, so both are checked.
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
    // With Qt's automatic text format the <b> in Lamp's description would be taken as markup and
    // vanish from view.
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
      // Comparing with the drawing alone would also pass if the drawing came out blank, so two of
      // its pixels are checked by value too.
      EXPECT_EQ(shown, ToImage(NoThumbnailPicture()));
      EXPECT_TRUE(PixelIs(shown, 1, 14, kNoThumbnailRed & 0xFFFFFF));
      EXPECT_TRUE(PixelIs(shown, 8, 8, 0));
      return;
    }
    // Asserted, because the corner reads below depend on this size.
    ASSERT_EQ(shown.size(), QSize(t.width, t.height));
    // Opposite corners lie in different halves: for Chair, (0, 0) is red and (19, 9) is green, so
    // a mirrored picture fails.
    EXPECT_TRUE(PixelIs(shown, 0, 0, t.left));
    EXPECT_TRUE(PixelIs(shown, t.width - 1, t.height - 1, t.right));
  }

  void ExpectDetailsCleared() {
    for (const char* box : {"txtPrice", "Text1", "Text2"}) {
      EXPECT_TRUE(Control<QLineEdit>(box)->text().isEmpty()) << box;
    }
    EXPECT_TRUE(Control<QLabel>("OBJDesc")->text().isEmpty());
    EXPECT_EQ(Caption("Frame1"), "Description:");
    // Cleared means no picture at all, not the no-thumbnail picture, which stands for a selected
    // object without a bitmap.
    EXPECT_TRUE(Control<QLabel>("Picture1")->pixmap().isNull());
  }

  void ExpectListEmpty() {
    auto* list = Control<QListWidget>("List1");
    EXPECT_EQ(list->count(), 0);
    // Qt gives -1 when no row is current.
    EXPECT_EQ(list->currentRow(), -1);
    // The image list is kept apart from the list entries, so thumbnails of an earlier file could
    // stay behind in it.
    EXPECT_EQ(window_->services().ImageListCount(), 0);
  }
};

TEST_F(OpenCommandTest, ListsTheObjectsAndShowsTheFirstAtOnce) {
  const QString path = WriteFile("catalogue.iff", CatalogueFile());
  OpenThroughDialog(path);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(window_->reader().iffname, path.toStdString());
  EXPECT_EQ(Control<QGroupBox>("Label4")->title(), "Number of Objects: 4");
  auto* list = Control<QListWidget>("List1");
  ASSERT_EQ(list->count(), 4);
  for (const EntryCase& c : CatalogueEntries()) {
    EXPECT_EQ(list->item(c.row)->text().toStdString(), c.text);
    EXPECT_EQ(list->item(c.row)->data(Qt::UserRole).toInt(), c.item_data) << c.text;
  }
  // Nothing was clicked: opening the file must itself select row 0 and fill in the details.
  ExpectShows(CatalogueEntries()[0]);
}

TEST_F(OpenCommandTest, ClickingAnEntryShowsItWhicheverWasSelectedBefore) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  // Starting from row 0, the clicks pass from an entry with a thumbnail to one without (3 to 1)
  // and back (2 to 0), so a picture or text left over from the entry before would show.
  for (int row : {3, 1, 2, 0, 3}) {
    ClickEntry(row);
    ExpectShows(CatalogueEntries()[row]);
  }
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(OpenCommandTest, MovingTheSelectionWithTheKeyboardShowsTheEntry) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  auto* list = Control<QListWidget>("List1");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  ExpectShows(CatalogueEntries()[1]);
  // End goes to the last row, 3, passing over row 2.
  QTest::keyClick(list, Qt::Key_End);
  ExpectShows(CatalogueEntries()[3]);
}

TEST_F(OpenCommandTest, ShowsTheImageListPictureThatTheThumbnailRuleChooses) {
  // Four bitmaps, one per object: the picture number is t + 3, or t + 1
  // when that passes the count less one, so object 0 shows bitmap 2.
  const uint32_t colours[4] = {kRed, kGreen, kBlue, kYellow};
  std::vector<fixture::ObjectSpec> objects;
  std::vector<fixture::BitmapSpec> bitmaps;
  for (int16_t i = 0; i < 4; ++i) {
    // Object and bitmap share the id 50 + i. The sum is an int, and braces do not allow narrowing
    // it to int16_t without the cast.
    objects.push_back({"Object " + std::to_string(i), i, 1, 0, 0, static_cast<int16_t>(50 + i)});
    bitmaps.push_back({static_cast<int16_t>(50 + i), HalvesBitmap(8, 8, colours[i], colours[i])});
  }
  OpenThroughDialog(WriteFile("four.iff", fixture::ObjectFile(objects, {}, bitmaps)));
  // Picture numbers count from 1, and the count less one is 3. For t = 0, t + 3 = 3 fits and means
  // bitmap 2, blue. For t = 1 to 3 it passes 3, so t + 1 gives pictures 2, 3 and 4: green, blue
  // and yellow. The catalogue's two bitmaps cannot show the first case, as there t + 3 is too
  // large from t = 0 on.
  const struct {
    int row;
    uint32_t colour;
  } cases[] = {{0, kBlue}, {1, kGreen}, {2, kBlue}, {3, kYellow}};
  for (const auto& c : cases) {
    ClickEntry(c.row);
    EXPECT_TRUE(PixelIs(Shown(Control<QLabel>("Picture1")), 4, 4, c.colour)) << "entry " << c.row;
  }
}

TEST_F(OpenCommandTest, CancelChangesNothing) {
  const QString path = WriteFile("catalogue.iff", CatalogueFile());
  OpenThroughDialog(path);
  ClickEntry(3);
  const QImage picture = Shown(Control<QLabel>("Picture1"));

  // An empty path is the dialog's answer for Cancel.
  OpenThroughDialog(QString());
  EXPECT_EQ(dialogs_.requests.size(), 2u);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(window_->reader().iffname, path.toStdString());
  EXPECT_EQ(Control<QListWidget>("List1")->count(), 4);
  // Two, as only two of the catalogue's four objects have bitmaps.
  EXPECT_EQ(window_->services().ImageListCount(), 2);
  ExpectShows(CatalogueEntries()[3]);
  EXPECT_EQ(Shown(Control<QLabel>("Picture1")), picture);
  // The previous file stays selectable.
  ClickEntry(1);
  ExpectShows(CatalogueEntries()[1]);
}

struct RejectedCase {
  const char* name;
  std::function<Bytes()> bytes;  // none: the file does not exist
  std::string title;
  std::string text;  // for a missing file, the start of the text
  friend void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.name; }
};

// "RIFF FILE" holds "IFF FILE" one byte in, so a reader that looked for the signature anywhere but
// at the very start would accept this file.
Bytes NotAnIff() {
  return fixture::TextBytes("RIFF FILE, but not the right kind of file at all");
}

Bytes NoResourceMap() {
  fixture::IffFile file;
  // Add's result is the place of the new STR# resource, and the map offset is set to it, so a
  // reader that follows the offset meets a resource of another type.
  file.SetMapOffset(static_cast<uint32_t>(file.Add("STR#", 1, "no map", fixture::Bytes(8, 0))));
  return file.bytes();
}

// ViewerTest already brings in the test base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class RejectedFileTest : public OpenCommandTest,
                         public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedFileTest, AfterAGoodFileReportsAndLeavesNothingOnShow) {
  const RejectedCase& c = GetParam();
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  // Puts an entry with text and a thumbnail on show first; without it the checks for cleared
  // controls would pass on a window that had never shown anything.
  ClickEntry(3);

  // An empty function converts to false and selects a path at which nothing was written.
  const QString path = c.bytes ? WriteFile("rejected.iff", c.bytes())
                               : QString::fromStdString(folder_.path() + "/missing.iff");
  OpenThroughDialog(path);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].title, c.title);
  if (c.bytes) {
    EXPECT_EQ(dialogs_.messages[0].text, c.text);
  } else {
    // Only the start is compared, because a reason follows the path. Searching backwards from
    // position 0 can match nowhere but at the start.
    EXPECT_EQ(dialogs_.messages[0].text.rfind(c.text + path.toStdString() + ": ", 0), 0u)
        << dialogs_.messages[0].text;
  }
  // The reader holds the new path even though the file was rejected.
  EXPECT_EQ(window_->reader().iffname, path.toStdString());
  ExpectListEmpty();
  ExpectDetailsCleared();
  // With no object on show, this button must not open the Zoom window.
  Click("Command9");
  EXPECT_EQ(SecondaryWindow("Zoom"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RejectedFileTest,
    ::testing::Values(RejectedCase{"NotAnIff", NotAnIff, "Vellmora Viewer", kNotAnIff},
                      RejectedCase{"NoResourceMap", NoResourceMap, kNoMapTitle, kNoMapText},
                      RejectedCase{"Missing", nullptr, "Vellmora Viewer", "Cannot open "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenCommandTest, AFileWithoutObjectsLeavesTheListEmptyAndTheDetailsClear) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  // The file has a description but no object to use it. That is a valid file, so no message is
  // expected, and the description alone adds no entry.
  OpenThroughDialog(WriteFile("empty.iff", fixture::ObjectFile({}, {{1, "n", "d"}}, {})));
  EXPECT_TRUE(dialogs_.messages.empty());
  ExpectListEmpty();
  ExpectDetailsCleared();
}

TEST_F(OpenCommandTest, AsksTheDialogForObjectFilesInTheSameFolderEveryTime) {
  // No registry value on this machine: SimsPath is "No Name", whose downloads
  // folder does not resolve, so the platform chooses where the dialog opens.
  EXPECT_EQ(settings::SimsPath, "No Name");
  EXPECT_EQ(window_->initial_folder(), std::nullopt);

  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  // A cancelled dialog still records its request, which gives a second one to compare after a file
  // was opened.
  OpenThroughDialog(QString());
  ASSERT_EQ(dialogs_.requests.size(), 2u);
  const OpenFileRequest& first = dialogs_.requests[0];
  const std::vector<FileFilter> filters = {{"Sims Object Files (*.IFF)", "*.iff"},
                                           {"All Files (*.*)", "*.*"}};
  EXPECT_EQ(first.filters, filters);
  EXPECT_EQ(first.filter_index, 0);
  EXPECT_TRUE(first.file_name.isEmpty());
  EXPECT_EQ(first.initial_folder, window_->initial_folder());
  // Never pointed at the folder of the file opened last.
  EXPECT_EQ(dialogs_.requests[1], first);
}

// Sends a drag of `mime` over the main window and drops it; returns whether
// the window accepted the drag.
bool DragAndDrop(QWidget& window, QMimeData& mime) {
  const QPoint at(window.width() / 2, window.height() / 2);
  // Both events point at the caller's mime data, which therefore has to live until this function
  // returns.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  // Qt delivers a drop only after an accepted drag. Events sent by hand skip that rule, so it is
  // kept here.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  // Lets work that the drop may have queued run before the caller looks at the window.
  QCoreApplication::processEvents();
  return true;
}

TEST_F(OpenCommandTest, ADroppedFileOpensAsIfChosenInTheDialog) {
  const QString path = WriteFile("catalogue.iff", CatalogueFile());
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  ASSERT_TRUE(DragAndDrop(*window_, mime));
  // The drop must open the file without asking the dialog.
  EXPECT_TRUE(dialogs_.requests.empty());
  EXPECT_EQ(window_->reader().iffname, path.toStdString());
  ASSERT_EQ(Control<QListWidget>("List1")->count(), 4);
  ExpectShows(CatalogueEntries()[0]);
}

TEST_F(OpenCommandTest, ADropThatIsNoFileIsRefused) {
  OpenThroughDialog(WriteFile("catalogue.iff", CatalogueFile()));
  QMimeData text;
  // Plain text that happens to be a file name carries no URL, so it does not count as a file.
  text.setText("catalogue.iff");
  QMimeData web;
  // This one does carry a URL, but not one of a local file.
  web.setUrls({QUrl("https://example.org/catalogue.iff")});
  EXPECT_FALSE(DragAndDrop(*window_, text));
  EXPECT_FALSE(DragAndDrop(*window_, web));
  // The refused drags leave the open file's entries in place.
  EXPECT_EQ(Control<QListWidget>("List1")->count(), 4);
  EXPECT_TRUE(dialogs_.messages.empty());
}

}  // namespace
}  // namespace vellmora::testing
