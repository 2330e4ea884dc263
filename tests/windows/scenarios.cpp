// The window scenarios, written once against ViewerDriver: opening, selecting,
// Cancel, rejected and empty files with their message boxes, Zoom, About,
// ending the program, the start-up folder and the main window's layout.
#include <gtest/gtest.h>

#include "reader/parse_iff.hpp"
#include "tests/windows/viewer_driver.hpp"
#include "windows/common/form_layout.hpp"
#include "windows/common/no_thumbnail.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;
using Driver = ViewerDriver;

// Solid colours of the fixture thumbnails, as 0xRRGGBB.
constexpr uint32_t kRed = 0xC01010;
constexpr uint32_t kGreen = 0x10A040;
constexpr uint32_t kBlue = 0x2040C0;
constexpr uint32_t kYellow = 0xE0D020;
// PixelIs compares the low 24 bits, so whatever the shared constant holds above them has to be
// masked off before it can serve as an expected colour.
constexpr uint32_t kSignRed = kNoThumbnailRed & 0xFFFFFF;

// The split is an integer division: a width of 20 makes columns 0 to 9 left and 10 to 19 right,
// and an odd width gives the spare column to the right. Passing the same colour twice yields a
// solid bitmap, which ThumbnailRuleChoosesThePicture relies on.
Bytes Halves(int width, int height, uint32_t left, uint32_t right) {
  return fixture::Bitmap(width, height, [=](int x, int) { return x < width / 2 ? left : right; });
}

::testing::AssertionResult PixelIs(const Picture& picture, int x, int y, uint32_t rgb) {
  // The range check comes before the pixel is read, so a picture of size 0 x 0 fails with a
  // readable message at whatever point is asked for.
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
    return ::testing::AssertionFailure()
           << "no pixel (" << x << ", " << y << ") in " << picture.width << " x " << picture.height;
  }
  // The top byte is dropped, so alpha does not take part in the comparison.
  const uint32_t pixel = picture.Pixel(x, y) & 0xFFFFFF;
  if (pixel == rgb) return ::testing::AssertionSuccess();
  // std::hex stays in force for the rest of the stream, so both colours print in hexadecimal,
  // while the coordinates written before it stay decimal.
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << std::hex << pixel << ", not " << rgb;
}

// Four objects: two with thumbnails of their own, one with a description but
// no thumbnail, one with neither; captions with '&'.
Bytes CatalogueFile() {
  // The last number of an object is the key that joins it to a description and a bitmap: 2001 has
  // a description alone, and 2999 occurs in neither list. The negative values and 32767 check that
  // signed 16-bit numbers reach the window unchanged. CatalogueEntries repeats these objects in
  // the same order, so the two must be edited together.
  return fixture::ObjectFile(
      {{"Chair", 128, 120, 8, 1, 2000},
       {"Lamp", -2, -5, 2, 4, 2001},
       {"Crate", 300, 32767, 0, 0, 2999},
       {"Sofa & Co", 131, 450, 32 | 8, 2, 2002}},
      {{2000, "Wicker Chair", "Light & airy.\r\nSeats one."},
       {2001, "Brass Lamp", "A <b>warm</b> glow."},
       {2002, "Sofa & Co", "Soft."}},
      {{2000, Halves(20, 10, kRed, kGreen)}, {2002, Halves(12, 12, kBlue, kYellow)}});
}

struct Thumbnail {
  int width = 0;  // 0: the no-thumbnail picture
  int height = 0;
  uint32_t left = 0;
  uint32_t right = 0;
};

// What the window must show for one object of CatalogueFile. The texts are written out as expected
// on screen, while room and type stay raw and are turned into text by ExpectShows.
struct Entry {
  std::string text;
  // Index of the matching description, or -1 without one. It is not the row number: "Sofa & Co" is
  // row 3 but has the third description, so it holds 2.
  int32_t item_data;
  std::string price;
  uint8_t room;
  uint8_t type;
  std::string frame;
  std::string description;  // as the label holds it
  Thumbnail thumbnail;
};

// The index into this table is the list row. The table is built on the first call and lives until
// the program ends, so references into it stay valid between checks.
const std::vector<Entry>& CatalogueEntries() {
  static const std::vector<Entry> entries = {
      {"Chair  128",
       0,
       "120",
       8,
       1,
       "Description: Wicker Chair",
       "Light & airy.\r\nSeats one.",
       {20, 10, kRed, kGreen}},
      {"Lamp  -2", 1, "-5", 2, 4, "Description: Brass Lamp", "A <b>warm</b> glow.", {}},
      {"Crate  300", -1, "32767", 0, 0, "Description: No Description", kNoDescriptionText, {}},
      {"Sofa & Co  131",
       2,
       "450",
       32 | 8,
       2,
       "Description: Sofa & Co",
       "Soft.",
       {12, 12, kBlue, kYellow}},
  };
  return entries;
}

// Line breaks as the label keeps them differ between toolkits ("\r\n" or
// "\n"); the text between them does not.
std::string Lines(std::string text) {
  // The search restarts at the beginning after each replacement and ends because each one shortens
  // the text by a character. A lone "\r" or "\n" is left as it is.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

void ExpectPicture1(Driver& d, const Thumbnail& t) {
  const Picture shown = d.Picture1();
  // Picture1 takes the picture's size and keeps its top left corner.
  const auto place = d.Place("FrmMain", "Picture1");
  // A fatal assertion leaves this helper but not the scenario that called it. Here it keeps the
  // lines below from reading a missing position.
  ASSERT_TRUE(place);
  EXPECT_EQ(place->left, 16);
  EXPECT_EQ(place->top, 64);
  EXPECT_EQ(place->width, shown.width);
  EXPECT_EQ(place->height, shown.height);
  if (t.width == 0) {
    ASSERT_EQ(shown.width, kNoThumbnailSize);
    ASSERT_EQ(shown.height, kNoThumbnailSize);
    // With kSignRed at (1, 14) and (14, 14) and black at (8, 8), these points hit the ring's left
    // side, the middle of the bar and the gap between them. ExpectZoomShowsTheSign checks the same
    // places enlarged.
    EXPECT_TRUE(PixelIs(shown, 1, 14, kSignRed));
    EXPECT_TRUE(PixelIs(shown, 14, 14, kSignRed));
    EXPECT_TRUE(PixelIs(shown, 8, 8, 0));
    return;
  }
  ASSERT_EQ(shown.width, t.width);
  ASSERT_EQ(shown.height, t.height);
  // Opposite corners are enough to tell the halves apart: for the 20 x 10 thumbnail, (0, 0) must
  // be red and (19, 9) green, so a mirrored picture fails.
  EXPECT_TRUE(PixelIs(shown, 0, 0, t.left));
  EXPECT_TRUE(PixelIs(shown, t.width - 1, t.height - 1, t.right));
}

// Valid only while CatalogueFile is the open file, with a row from 0 to 3, because the row indexes
// CatalogueEntries unchecked.
void ExpectShows(Driver& d, int row) {
  // The trace also covers failures inside ExpectPicture1, which does not know the row.
  SCOPED_TRACE("entry " + std::to_string(row));
  const Entry& e = CatalogueEntries()[static_cast<size_t>(row)];
  EXPECT_EQ(d.ListIndex(), row);
  EXPECT_EQ(d.Text("FrmMain", "txtPrice"), e.price);
  EXPECT_EQ(d.Text("FrmMain", "Text1"), RoomTextFor(e.room));
  EXPECT_EQ(d.Text("FrmMain", "Text2"), TypeTextFor(e.type));
  EXPECT_EQ(d.Text("FrmMain", "Frame1"), e.frame);
  EXPECT_EQ(Lines(d.Text("FrmMain", "OBJDesc")), Lines(e.description));
  ExpectPicture1(d, e.thumbnail);
}

void ExpectDetailsCleared(Driver& d) {
  for (const char* control : {"txtPrice", "Text1", "Text2", "OBJDesc"}) {
    EXPECT_EQ(d.Text("FrmMain", control), "") << control;
  }
  EXPECT_EQ(d.Text("FrmMain", "Frame1"), "Description:");
  // Cleared means no picture at all. An object without a thumbnail is different: it shows the
  // no-thumbnail sign, which is a real picture.
  EXPECT_TRUE(d.Picture1().IsNull());
}

void ExpectListEmpty(Driver& d) {
  EXPECT_TRUE(d.ListEntries().empty());
  EXPECT_EQ(d.ListIndex(), -1);
  EXPECT_EQ(d.ImageListCount(), 0);
}

void OpenCatalogue(Driver& d) {
  d.Start(std::nullopt);
  d.Open(d.WriteFile("catalogue.iff", CatalogueFile()));
  ASSERT_EQ(d.ListEntries().size(), 4u);
}

void OpenListsTheObjectsAndShowsTheFirst(Driver& d) {
  d.Start(std::nullopt);
  const std::string path = d.WriteFile("catalogue.iff", CatalogueFile());
  d.Open(path);
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), path);
  EXPECT_EQ(d.Text("FrmMain", "Label4"), "Number of Objects: 4");
  const std::vector<std::string> entries = d.ListEntries();
  // The count has to be fatal, since the loop below indexes four entries.
  ASSERT_EQ(entries.size(), 4u);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(entries[static_cast<size_t>(row)], CatalogueEntries()[row].text);
    EXPECT_EQ(d.ItemData(row), CatalogueEntries()[row].item_data) << row;
  }
  // The image list follows the bitmaps in the file, two here, and not the four objects.
  EXPECT_EQ(d.ImageListCount(), 2);
  ExpectShows(d, 0);
}

void SelectingAnEntryShowsIt(Driver& d) {
  OpenCatalogue(d);
  // Opening has already selected row 0, so the walk starts elsewhere. It goes from a thumbnail (3)
  // to the sign (1, 2) and back to thumbnails (0, 3), so details left over from the previous entry
  // would show up.
  for (int row : {3, 1, 2, 0, 3}) {
    d.Select(row);
    ExpectShows(d, row);
  }
  EXPECT_TRUE(d.Messages().empty());
}

void ThumbnailRuleChoosesThePicture(Driver& d) {
  // Four bitmaps, one per object: the picture number is t + 3, or t + 1
  // when that passes the count less one, so object 0 shows bitmap 2.
  const uint32_t colours[4] = {kRed, kGreen, kBlue, kYellow};
  std::vector<fixture::ObjectItem> objects;
  std::vector<fixture::BitmapItem> bitmaps;
  // The keys 50 to 53 tie object i to bitmap i. The sum 50 + i is an int, hence the casts back to
  // 16 bits inside the braces.
  for (int16_t i = 0; i < 4; ++i) {
    objects.push_back({"Object " + std::to_string(i), i, 1, 0, 0, static_cast<int16_t>(50 + i)});
    bitmaps.push_back({static_cast<int16_t>(50 + i), Halves(8, 8, colours[i], colours[i])});
  }
  d.Start(std::nullopt);
  d.Open(d.WriteFile("four.iff", fixture::ObjectFile(objects, {}, bitmaps)));
  // Picture numbers count from 1, and the limit is 4 - 1 = 3. For t = 0, 0 + 3 = 3 is within it
  // and gives the third bitmap, blue. For t = 1, 2 and 3 the sum passes 3, so t + 1 gives pictures
  // 2, 3 and 4: green, blue and yellow.
  const uint32_t shown[4] = {kBlue, kGreen, kBlue, kYellow};
  // Row 0 comes last because opening the file already selected it; this way selecting it is a real
  // change.
  for (int row : {1, 2, 3, 0}) {
    d.Select(row);
    EXPECT_TRUE(PixelIs(d.Picture1(), 4, 4, shown[row])) << "entry " << row;
  }
}

void CancelChangesNothing(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.IffName();
  // Row 3 is not the row that opening selects, so a reload or a reset of the selection on Cancel
  // would be noticed.
  d.Select(3);
  // An empty path makes the driver answer the dialog with Cancel. The count of two requests below
  // proves that the dialog did appear.
  d.Open("");
  EXPECT_EQ(d.Requests().size(), 2u);
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), path);
  EXPECT_EQ(d.ListEntries().size(), 4u);
  EXPECT_EQ(d.ImageListCount(), 2);
  ExpectShows(d, 3);
  d.Select(1);  // the file stays selectable
  ExpectShows(d, 1);
}

// A rejected file after a good one: its message box, an empty list and image
// list, the details cleared, and Zoom doing nothing.
void RejectedAfterGood(Driver& d, const std::string& path, const Driver::Message& expected,
                       bool text_is_prefix) {
  d.Open(path);
  const auto messages = d.Messages();
  // Exactly one box is allowed, so the good file opened earlier must not have produced a message
  // either.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, expected.title);
  if (text_is_prefix) {
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test. On failure the whole message is printed.
    EXPECT_EQ(messages[0].text.rfind(expected.text, 0), 0u) << messages[0].text;
  } else {
    EXPECT_EQ(messages[0].text, expected.text);
  }
  // The file name changes to the rejected file even though nothing was loaded from it.
  EXPECT_EQ(d.IffName(), path);
  ExpectListEmpty(d);
  ExpectDetailsCleared(d);
  // The list frame's opening caption, not the count of the file before.
  EXPECT_EQ(d.Text("FrmMain", "Label4"), "Number of Objects:");
  d.Click("FrmMain", "Command9");
  EXPECT_FALSE(d.IsOpen("Zoom"));
}

void NotAnIffAfterAGoodFile(Driver& d) {
  OpenCatalogue(d);
  d.Select(3);
  RejectedAfterGood(d, d.WriteFile("rejected.iff", fixture::TextBytes("RIFF FILE, not ours")),
                    {"Vellmora Viewer", kNotAnIff}, false);
}

void NoResourceMapAfterAGoodFile(Driver& d) {
  OpenCatalogue(d);
  fixture::IffFile file;
  // The map offset is set to the place of an ordinary "STR#" resource, so the file has a proper
  // header and an offset that leads to something other than a map.
  file.SetMapOffset(static_cast<uint32_t>(file.Add("STR#", 1, "no map", Bytes(8, 0))));
  RejectedAfterGood(d, d.WriteFile("nomap.iff", file.bytes()), {kNoMapTitle, kNoMapText}, false);
}

void MissingFileAfterAGoodFile(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.MissingFile("missing.iff");
  // Only the beginning of the message is compared, leaving the reason after the last colon open.
  RejectedAfterGood(d, path, {"Vellmora Viewer", "Cannot open " + path + ": "}, true);
}

void AFileWithoutObjects(Driver& d) {
  OpenCatalogue(d);
  // The file holds a description but no object. That is accepted without a message box, and the
  // description alone adds nothing to the list.
  d.Open(d.WriteFile("empty.iff", fixture::ObjectFile({}, {{1, "n", "d"}}, {})));
  EXPECT_TRUE(d.Messages().empty());
  ExpectListEmpty(d);
  ExpectDetailsCleared(d);
  // The map has no object list, so the load gives no count.
  EXPECT_EQ(d.Text("FrmMain", "Label4"), "Number of Objects:");
}

// A map whose object list has no entries: the load gives the count 0.
void AnEmptyObjectListAfterAGoodFile(Driver& d) {
  OpenCatalogue(d);
  fixture::IffFile file;
  // Unlike the file in AFileWithoutObjects, this map does name the "OBJD" type, with zero entries.
  // That is the difference between a caption ending in 0 and one without a number.
  file.AddMap({fixture::TypeList("OBJD", {})});
  d.Open(d.WriteFile("none.iff", file.bytes()));
  EXPECT_TRUE(d.Messages().empty());
  ExpectListEmpty(d);
  ExpectDetailsCleared(d);
  EXPECT_EQ(d.Text("FrmMain", "Label4"), "Number of Objects: 0");
}

// A name the 8-bit code page cannot hold: the file the user chose still opens.
void AFileNamedOutsideTheCodePageOpens(Driver& d) {
  d.Start(std::nullopt);
  // A hexadecimal escape swallows all hex digits that follow it, so the character after one must
  // not be 0 to 9 or a to f. The "m", the space and the "." here end theirs.
  d.Open(d.WriteFile("\xCE\xA9mega \xE6\x97\xA5.iff", CatalogueFile()));
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.ListEntries().size(), 4u);
  ExpectShows(d, 0);
}

// Object 0 has a 20 x 10 thumbnail, red on the left and green on the right;
// object 1 has none.
void OpenTwoObjects(Driver& d) {
  d.Start(std::nullopt);
  d.Open(d.WriteFile(
      "two.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}, {"Lamp", 2, 20, 0, 0, 71}}, {},
                                     {{70, Halves(20, 10, kRed, kGreen)}})));
  ASSERT_EQ(d.ListEntries().size(), 2u);
}

// The red-and-green thumbnail fills Image1 (153 x 129) from edge to edge.
void ExpectZoomShowsHalves(Driver& d) {
  const Picture shown = d.ZoomImage();
  ASSERT_EQ(shown.width, 153);
  ASSERT_EQ(shown.height, 129);
  // The colours meet at x = 76.5. The points at x = 38 and 114 lie far from that join, so
  // smoothing while stretching cannot affect them, and those 3 pixels from the corners show that
  // no border is left.
  EXPECT_TRUE(PixelIs(shown, 3, 3, kRed));
  EXPECT_TRUE(PixelIs(shown, 38, 64, kRed));
  EXPECT_TRUE(PixelIs(shown, 114, 64, kGreen));
  EXPECT_TRUE(PixelIs(shown, 149, 125, kGreen));
}

void ZoomKeepsThePictureItWasLoadedWith(Driver& d) {
  OpenTwoObjects(d);
  d.Click("FrmMain", "Command9");
  ASSERT_TRUE(d.IsOpen("Zoom"));
  EXPECT_EQ(d.Title("Zoom"), "Large Image View ");
  EXPECT_EQ(d.Text("Zoom", "Label1"), "THE QUALITY MAY BE POOR");
  EXPECT_EQ(d.Text("Zoom", "Command1"), "Close");
  ExpectZoomShowsHalves(d);
  // Another selection changes Picture1 but not the enlarged picture, and a
  // second "Zoom" only brings the same window forward.
  d.Select(1);
  // The size proves that the selection took effect; otherwise an unchanged enlarged picture would
  // prove nothing.
  EXPECT_EQ(d.Picture1().width, kNoThumbnailSize);
  ExpectZoomShowsHalves(d);
  d.Click("FrmMain", "Command9");
  EXPECT_TRUE(d.IsOpen("Zoom"));
  ExpectZoomShowsHalves(d);
}

// The no-thumbnail sign stretched 5.1 times across and 4.3 times down: spots
// well inside the ring, the bar and the black.
void ExpectZoomShowsTheSign(Driver& d) {
  const Picture shown = d.ZoomImage();
  ASSERT_EQ(shown.width, 153);
  ASSERT_EQ(shown.height, 129);
  const struct {
    int x, y;
    uint32_t rgb;
  } spots[] = {{7, 62, kSignRed},  {73, 62, kSignRed}, {104, 36, kSignRed},
               {43, 88, kSignRed}, {43, 36, 0},        {104, 88, 0},
               {2, 2, 0}};
  // Dividing by the stretch factors leads back to the sign's own pixels: (7, 62) comes from (1,
  // 14), (73, 62) from (14, 14) and (43, 36) from (8, 8), the three that ExpectPicture1 tests.
  for (const auto& s : spots) EXPECT_TRUE(PixelIs(shown, s.x, s.y, s.rgb));
}

void ZoomAfterCloseShowsTheCurrentPicture(Driver& d) {
  OpenTwoObjects(d);
  d.Click("FrmMain", "Command9");
  // The selection changes while Zoom is still open, so the sign can appear later only if the
  // window takes its picture afresh when it is loaded again.
  d.Select(1);
  d.Click("Zoom", "Command1");
  EXPECT_FALSE(d.IsOpen("Zoom"));
  d.Click("FrmMain", "Command9");
  ASSERT_TRUE(d.IsOpen("Zoom"));
  ExpectZoomShowsTheSign(d);
}

void ZoomsCloseButtonUnloadsItToo(Driver& d) {
  OpenTwoObjects(d);
  d.Click("FrmMain", "Command9");
  // This closes the window itself instead of pressing its "Close" button, and must unload it just
  // the same.
  d.Close("Zoom");
  EXPECT_FALSE(d.IsOpen("Zoom"));
  d.Select(1);
  d.Click("FrmMain", "Command9");
  ExpectZoomShowsTheSign(d);
}

// Without last_file nothing is opened at all. With it, a file with one object goes first, so an
// entry is there to be lost when the second file brings none. Messages are not checked, because a
// rejected file is expected to raise one.
void ZoomDoesNothing(Driver& d, std::optional<Bytes> last_file) {
  d.Start(std::nullopt);
  if (last_file) {
    d.Open(d.WriteFile("two.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}}, {}, {})));
    d.Open(d.WriteFile("last.iff", *last_file));
  }
  d.Click("FrmMain", "Command9");
  EXPECT_FALSE(d.IsOpen("Zoom"));
}

void AboutTwiceGivesOneAboutWindow(Driver& d) {
  d.Start(std::nullopt);
  d.Click("FrmMain", "Command12");
  ASSERT_TRUE(d.IsOpen("about"));
  d.Click("FrmMain", "Command12");
  EXPECT_TRUE(d.IsOpen("about"));
  EXPECT_EQ(d.Title("about"), "About Vellmora Viewer");
  EXPECT_EQ(d.Text("about", "Label1"), "Vellmora Viewer");
  EXPECT_EQ(d.Text("about", "Command1"), "OK");
  d.Click("about", "Command1");
  EXPECT_FALSE(d.IsOpen("about"));
  // Opening again after "OK" shows that the closed window can be loaded anew, and gives a second
  // window to close the other way.
  d.Click("FrmMain", "Command12");
  EXPECT_TRUE(d.IsOpen("about"));
  d.Close("about");
  EXPECT_FALSE(d.IsOpen("about"));
}

void EndingClosesEveryWindow(Driver& d, bool through_exit) {
  OpenTwoObjects(d);
  d.Click("FrmMain", "Command9");
  d.Click("FrmMain", "Command12");
  ASSERT_TRUE(d.IsOpen("Zoom"));
  ASSERT_TRUE(d.IsOpen("about"));
  // The action is handed over rather than run beforehand, so it happens while the program is
  // running and the status is the one the program ends with.
  const int status = d.RunUntilEnd([&] {
    if (through_exit) {
      d.Click("FrmMain", "Command13");
    } else {
      d.Close("FrmMain");
    }
  });
  EXPECT_EQ(status, 0);
  for (const char* window : {"FrmMain", "Zoom", "about"}) EXPECT_FALSE(d.IsOpen(window)) << window;
  EXPECT_TRUE(d.Messages().empty());
}

void TheDialogAsksForObjectFilesInTheSameFolderEveryTime(Driver& d,
                                                         std::optional<std::string> install) {
  // An empty install stands for a missing registry value; otherwise it is the game's folder, from
  // which the downloads folder is derived.
  d.Start(install);
  d.Open(d.WriteFile("catalogue.iff", CatalogueFile()));
  // Cancelling gives a second request to compare without loading another file.
  d.Open("");
  const auto requests = d.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::vector<FileFilter> filters = {{"Sims Object Files (*.IFF)", "*.iff"},
                                           {"All Files (*.*)", "*.*"}};
  EXPECT_EQ(requests[0].filters, filters);
  EXPECT_EQ(requests[0].filter_index, 0);
  EXPECT_EQ(requests[0].file_name, "");
  if (install) {
    EXPECT_EQ(requests[0].initial_folder, d.DownloadsFolder());
  } else {
    // "No Name\downloads" does not resolve: the system chooses.
    EXPECT_EQ(requests[0].initial_folder, std::nullopt);
  }
  // Never pointed at the folder of the file opened last.
  EXPECT_EQ(requests[1], requests[0]);
}

void MainWindowLayout(Driver& d) {
  d.Start(std::nullopt);
  EXPECT_EQ(d.Title("FrmMain"), "Vellmora Viewer");
  // An empty control name asks for the window's client area.
  const auto client = d.Place("FrmMain", "");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->width, 364);
  EXPECT_EQ(client->height, 508);
  for (const ControlLayout& c : kFrmMainLayout.controls) {
    int left = c.left;
    int top = c.top;
    // A control inside a frame is laid out relative to that frame, while Place answers in window
    // coordinates, so the frame's corner is added. One level is resolved; a frame within a frame
    // would need more.
    if (!c.frame.empty()) {
      const ControlLayout& frame = kFrmMainLayout.controls[ControlIndex(kFrmMainLayout, c.frame)];
      left += frame.left;
      top += frame.top;
    }
    const int p = kTwipsPerPixelAt96;
    // The offsets are added in twips before the division, so rounding down happens once. At 15
    // twips per pixel, 20 + 10 gives 2 pixels, whereas dividing first would give 1 + 0.
    const ViewerDriver::Rect want{left / p, top / p, c.width / p, c.height / p};
    EXPECT_EQ(d.Place("FrmMain", c.name), want) << c.name;
    EXPECT_EQ(d.Text("FrmMain", c.name), c.caption) << c.name;
  }
}

}  // namespace

// A scenario runs only if it is listed here, since the functions themselves are local to this
// file. Those that take more than the driver are wrapped in lambdas that fix the extra argument,
// which lets one function serve several named scenarios.
const std::vector<Scenario>& WindowScenarios() {
  static const std::vector<Scenario> scenarios = {
      {"MainWindowLayout", MainWindowLayout},
      {"OpenListsTheObjectsAndShowsTheFirst", OpenListsTheObjectsAndShowsTheFirst},
      {"SelectingAnEntryShowsIt", SelectingAnEntryShowsIt},
      {"ThumbnailRuleChoosesThePicture", ThumbnailRuleChoosesThePicture},
      {"CancelChangesNothing", CancelChangesNothing},
      {"NotAnIffAfterAGoodFile", NotAnIffAfterAGoodFile},
      {"NoResourceMapAfterAGoodFile", NoResourceMapAfterAGoodFile},
      {"MissingFileAfterAGoodFile", MissingFileAfterAGoodFile},
      {"AFileWithoutObjects", AFileWithoutObjects},
      {"AnEmptyObjectListAfterAGoodFile", AnEmptyObjectListAfterAGoodFile},
      {"AFileNamedOutsideTheCodePageOpens", AFileNamedOutsideTheCodePageOpens},
      {"ZoomKeepsThePictureItWasLoadedWith", ZoomKeepsThePictureItWasLoadedWith},
      {"ZoomAfterCloseShowsTheCurrentPicture", ZoomAfterCloseShowsTheCurrentPicture},
      {"ZoomsCloseButtonUnloadsItToo", ZoomsCloseButtonUnloadsItToo},
      {"ZoomAtStartDoesNothing", [](Driver& d) { ZoomDoesNothing(d, std::nullopt); }},
      {"ZoomAfterAFileWithoutObjectsDoesNothing",
       [](Driver& d) { ZoomDoesNothing(d, fixture::ObjectFile({}, {}, {})); }},
      {"ZoomAfterARejectedFileDoesNothing",
       [](Driver& d) { ZoomDoesNothing(d, fixture::TextBytes("not an object file")); }},
      {"AboutTwiceGivesOneAboutWindow", AboutTwiceGivesOneAboutWindow},
      {"ExitClosesEveryWindow", [](Driver& d) { EndingClosesEveryWindow(d, true); }},
      {"ClosingTheMainWindowClosesEveryWindow",
       [](Driver& d) { EndingClosesEveryWindow(d, false); }},
      {"DialogWithoutARegistryValue",
       [](Driver& d) { TheDialogAsksForObjectFilesInTheSameFolderEveryTime(d, std::nullopt); }},
      {"DialogStartsInTheGamesDownloadsFolder",
       [](Driver& d) {
         TheDialogAsksForObjectFilesInTheSameFolderEveryTime(d, "C:\\Games\\The Sims");
       }},
  };
  return scenarios;
}

}  // namespace vellmora::testing
