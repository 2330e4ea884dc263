// The window scenarios, written once against ViewerDriver: opening, selecting,
// Cancel, rejected and empty files with their message boxes, dropped files,
// files named outside the 8-bit code page and without short names, Zoom,
// About, ending the program, the start-up folder and the main window's layout
// at the screen's dots per inch.
#include <gtest/gtest.h>

#include <fstream>

#include "reader/parse_iff.hpp"
#include "tests/ui/viewer_driver.hpp"
#include "ui/common/form_layout.hpp"
#include "ui/common/no_thumbnail.hpp"

namespace vellmora::testing {
namespace {

using fixture::Bytes;
using Driver = ViewerDriver;

// Solid colours of the fixture thumbnails, as 0xRRGGBB.
constexpr uint32_t kRed = 0xC01010;
constexpr uint32_t kGreen = 0x10A040;
constexpr uint32_t kBlue = 0x2040C0;
constexpr uint32_t kYellow = 0xE0D020;
constexpr uint32_t kSignRed = kNoThumbnailRed & 0xFFFFFF;

Bytes Halves(int width, int height, uint32_t left, uint32_t right) {
  return fixture::Bitmap(width, height, [=](int x, int) { return x < width / 2 ? left : right; });
}

::testing::AssertionResult PixelIs(const Picture& picture, int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
    return ::testing::AssertionFailure()
           << "no pixel (" << x << ", " << y << ") in " << picture.width << " x " << picture.height;
  }
  const uint32_t pixel = picture.Pixel(x, y) & 0xFFFFFF;
  if (pixel == rgb) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << std::hex << pixel << ", not " << rgb;
}

// Four objects: two with thumbnails of their own, one with a description but
// no thumbnail, one with neither; captions with '&'.
Bytes CatalogueFile() {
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

struct Entry {
  std::string text;
  int32_t item_data;
  std::string price;
  uint8_t room;
  uint8_t type;
  std::string frame;
  std::string description;  // as the label holds it
  Thumbnail thumbnail;
};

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
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

void ExpectPicture1(Driver& d, const Thumbnail& t) {
  const Picture shown = d.Picture1();
  // Picture1 takes the picture's size and keeps its top left corner.
  const auto place = d.Place("FrmMain", "Picture1");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->left, 16);
  EXPECT_EQ(place->top, 64);
  EXPECT_EQ(place->width, shown.width);
  EXPECT_EQ(place->height, shown.height);
  if (t.width == 0) {
    ASSERT_EQ(shown.width, kNoThumbnailSize);
    ASSERT_EQ(shown.height, kNoThumbnailSize);
    EXPECT_TRUE(PixelIs(shown, 1, 14, kSignRed));
    EXPECT_TRUE(PixelIs(shown, 14, 14, kSignRed));
    EXPECT_TRUE(PixelIs(shown, 8, 8, 0));
    return;
  }
  ASSERT_EQ(shown.width, t.width);
  ASSERT_EQ(shown.height, t.height);
  EXPECT_TRUE(PixelIs(shown, 0, 0, t.left));
  EXPECT_TRUE(PixelIs(shown, t.width - 1, t.height - 1, t.right));
}

void ExpectShows(Driver& d, int row) {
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
  ASSERT_EQ(entries.size(), 4u);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(entries[static_cast<size_t>(row)], CatalogueEntries()[row].text);
    EXPECT_EQ(d.ItemData(row), CatalogueEntries()[row].item_data) << row;
  }
  EXPECT_EQ(d.ImageListCount(), 2);
  ExpectShows(d, 0);
}

void SelectingAnEntryShowsIt(Driver& d) {
  OpenCatalogue(d);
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
  for (int16_t i = 0; i < 4; ++i) {
    objects.push_back({"Object " + std::to_string(i), i, 1, 0, 0, static_cast<int16_t>(50 + i)});
    bitmaps.push_back({static_cast<int16_t>(50 + i), Halves(8, 8, colours[i], colours[i])});
  }
  d.Start(std::nullopt);
  d.Open(d.WriteFile("four.iff", fixture::ObjectFile(objects, {}, bitmaps)));
  const uint32_t shown[4] = {kBlue, kGreen, kBlue, kYellow};
  for (int row : {1, 2, 3, 0}) {
    d.Select(row);
    EXPECT_TRUE(PixelIs(d.Picture1(), 4, 4, shown[row])) << "entry " << row;
  }
}

void CancelChangesNothing(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.IffName();
  d.Select(3);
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
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, expected.title);
  if (text_is_prefix) {
    EXPECT_EQ(messages[0].text.rfind(expected.text, 0), 0u) << messages[0].text;
  } else {
    EXPECT_EQ(messages[0].text, expected.text);
  }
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
  file.SetMapOffset(static_cast<uint32_t>(file.Add("STR#", 1, "no map", Bytes(8, 0))));
  RejectedAfterGood(d, d.WriteFile("nomap.iff", file.bytes()), {kNoMapTitle, kNoMapText}, false);
}

void MissingFileAfterAGoodFile(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.MissingFile("missing.iff");
  RejectedAfterGood(d, path, {"Vellmora Viewer", "Cannot open " + path + ": "}, true);
}

void AFileWithoutObjects(Driver& d) {
  OpenCatalogue(d);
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
  d.Open(d.WriteFile("\xCE\xA9mega \xE6\x97\xA5.iff", CatalogueFile()));
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.ListEntries().size(), 4u);
  ExpectShows(d, 0);
}

// A file whose name the 8-bit code page cannot hold, where the system keeps
// no short (8.3) name for it: chosen in the dialog or dropped, it opens by its
// own name, its entries stay selectable, and the next file opens in its place.
void AFileWithoutAShortNameOpens(Driver& d, const std::string& name, bool dropped) {
  d.Start(std::nullopt);
  const std::string path = d.WriteFileWithoutShortName(name, CatalogueFile());
  if (dropped) {
    d.Drop({path});
  } else {
    d.Open(path);
  }
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), path);
  EXPECT_EQ(d.Text("FrmMain", "Label4"), "Number of Objects: 4");
  ASSERT_EQ(d.ListEntries().size(), 4u);
  EXPECT_EQ(d.ImageListCount(), 2);
  ExpectShows(d, 0);
  d.Select(3);
  ExpectShows(d, 3);

  const std::string next =
      d.WriteFile("two.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}}, {}, {}));
  d.Open(next);
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), next);
  EXPECT_EQ(d.ListEntries(), (std::vector<std::string>{"Chair  1"}));
  EXPECT_EQ(d.Text("FrmMain", "txtPrice"), "10");
}

// The message about a file that cannot be opened names it as the user chose
// it, whatever the 8-bit code page can hold.
void AMissingFileNamedOutsideTheCodePage(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.MissingFile("\xE5\xAE\xB6\xE5\x85\xB7.iff");
  RejectedAfterGood(d, path, {"Vellmora Viewer", "Cannot open " + path + ": "}, true);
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

// The red-and-green thumbnail fills Image1 (153 x 129) from edge to edge,
// stretched as Windows stretches it: each shown pixel is a pixel of the
// thumbnail, with no colour blended between red and green at the seam.
void ExpectZoomShowsHalves(Driver& d) {
  const Picture shown = d.ZoomImage();
  ASSERT_EQ(shown.width, 153);
  ASSERT_EQ(shown.height, 129);
  EXPECT_TRUE(PixelIs(shown, 3, 3, kRed));
  EXPECT_TRUE(PixelIs(shown, 38, 64, kRed));
  EXPECT_TRUE(PixelIs(shown, 114, 64, kGreen));
  EXPECT_TRUE(PixelIs(shown, 149, 125, kGreen));
  int blended = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (!PixelIs(shown, x, y, kRed) && !PixelIs(shown, x, y, kGreen)) ++blended;
    }
  }
  EXPECT_EQ(blended, 0);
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
  for (const auto& s : spots) EXPECT_TRUE(PixelIs(shown, s.x, s.y, s.rgb));
}

void ZoomAfterCloseShowsTheCurrentPicture(Driver& d) {
  OpenTwoObjects(d);
  d.Click("FrmMain", "Command9");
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
  d.Close("Zoom");
  EXPECT_FALSE(d.IsOpen("Zoom"));
  d.Select(1);
  d.Click("FrmMain", "Command9");
  ExpectZoomShowsTheSign(d);
}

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
  d.Start(install);
  d.Open(d.WriteFile("catalogue.iff", CatalogueFile()));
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

constexpr int kTwipsPerInch = kTwipsPerPixelAt96 * 96;

// Twips to pixels at `dpi`, to the nearest pixel.
int Pixels(int twips, int dpi) {
  return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

// A layout control's rectangle in pixels at `dpi`, relative to the client
// area: a control in a frame is placed relative to that frame.
ViewerDriver::Rect LaidOutRect(const ControlLayout& c, int dpi) {
  int left = c.left;
  int top = c.top;
  if (!c.frame.empty()) {
    const ControlLayout& frame = kFrmMainLayout.controls[ControlIndex(kFrmMainLayout, c.frame)];
    left += frame.left;
    top += frame.top;
  }
  const int x = Pixels(left, dpi);
  const int y = Pixels(top, dpi);
  return {x, y, Pixels(left + c.width, dpi) - x, Pixels(top + c.height, dpi) - y};
}

bool Inside(const ViewerDriver::Rect& inner, const ViewerDriver::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

bool Overlap(const ViewerDriver::Rect& a, const ViewerDriver::Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

bool ShowsText(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kLabel ||
         kind == ControlKind::kCentredLabel || kind == ControlKind::kTextBox;
}

// Where a control shows something: a label's caption, a text
// box's line of text (the layout lets the rectangles of labels and text
// boxes overlap, their text must not), or else the whole control.
ViewerDriver::Rect Shown(const ControlLayout& c, const ViewerDriver::Rect& place,
                         const ViewerDriver::Size& text) {
  switch (c.kind) {
    case ControlKind::kLabel:
      return {place.left, place.top, text.width, text.height};
    case ControlKind::kTextBox:
      return {place.left, place.top, place.width, text.height};
    default:
      return place;
  }
}

// Every control where its twips put it at this DPI, with its caption; inside
// the client area and inside its frame; no caption or line of text cut off;
// nothing shown over another control beside it (a frame holds the controls
// placed in it).
void ExpectLaidOutFromTwips(Driver& d, int dpi) {
  const auto client = d.Place("FrmMain", "");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->width, Pixels(kFrmMainLayout.width, dpi));
  EXPECT_EQ(client->height, Pixels(kFrmMainLayout.height, dpi));
  const auto& controls = kFrmMainLayout.controls;
  std::vector<ViewerDriver::Rect> shown;
  for (const ControlLayout& c : controls) {
    const auto place = d.Place("FrmMain", c.name);
    ASSERT_TRUE(place) << c.name;
    EXPECT_EQ(*place, LaidOutRect(c, dpi)) << c.name;
    EXPECT_EQ(d.Text("FrmMain", c.name), c.caption) << c.name;
    EXPECT_TRUE(Inside(*place, *client)) << c.name;
    if (!c.frame.empty()) {
      EXPECT_TRUE(Inside(*place, *d.Place("FrmMain", c.frame))) << c.name << " in " << c.frame;
    }
    ViewerDriver::Size text{0, 0};
    if (ShowsText(c.kind)) {
      text = d.TextExtent("FrmMain", c.name);
      EXPECT_GT(text.height, 0) << c.name;
      EXPECT_LE(text.height, place->height) << c.name << " cuts off its text";
      EXPECT_EQ(text.width > 0, !c.caption.empty()) << c.name;
      EXPECT_LE(text.width, place->width) << c.name << " cuts off its caption";
    }
    shown.push_back(Shown(c, *place, text));
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i].frame != controls[j].frame) continue;
      EXPECT_FALSE(Overlap(shown[i], shown[j])) << controls[i].name << " and " << controls[j].name;
    }
  }
}

// The thumbnail on the screen exactly as decoded, pixel for pixel at its
// place: the window is not stretched as a whole by the system, which would
// blur it.
void ExpectThumbnailSharp(Driver& d, const Picture& shot) {
  const auto picture1 = d.Place("FrmMain", "Picture1");
  ASSERT_TRUE(picture1);
  const Picture thumbnail = d.Picture1();
  ASSERT_EQ(picture1->width, thumbnail.width);
  ASSERT_EQ(picture1->height, thumbnail.height);
  int differing = 0;
  for (int y = 0; y < thumbnail.height; ++y) {
    for (int x = 0; x < thumbnail.width; ++x) {
      const uint32_t want = thumbnail.Pixel(x, y) & 0xFFFFFF;
      if ((shot.Pixel(picture1->left + x, picture1->top + y) & 0xFFFFFF) != want) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << thumbnail.width * thumbnail.height
                          << " thumbnail pixels on screen";
}

// Writes a picture as a 24-bit Windows bitmap file.
void KeepPicture(const std::string& path, const Picture& picture) {
  const fixture::Bytes file = fixture::Bitmap(
      picture.width, picture.height, [&](int x, int y) { return picture.Pixel(x, y) & 0xFFFFFF; });
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The main window at the screen's DPI, laid out from its twips, then showing
// the catalogue with a sharp thumbnail; a screenshot of it is kept as
// main-window-<dpi>dpi.bmp in the folder the test runs in. The rows for other
// DPIs run where the screen has them (scripts/test-windows sets Wine's
// LogPixels for them).
void MainWindowLayout(Driver& d, int dpi) {
  if (d.ScreenDpi() != dpi) {
    GTEST_SKIP() << "the screen has " << d.ScreenDpi() << " dots per inch, not " << dpi;
  }
  d.Start(std::nullopt);
  EXPECT_EQ(d.Title("FrmMain"), "Vellmora Viewer");
  ExpectLaidOutFromTwips(d, dpi);

  d.Open(d.WriteFile("catalogue.iff", CatalogueFile()));
  const Picture shot = d.Screenshot("FrmMain");
  ASSERT_EQ(shot.width, Pixels(kFrmMainLayout.width, dpi));
  ASSERT_EQ(shot.height, Pixels(kFrmMainLayout.height, dpi));
  ExpectThumbnailSharp(d, shot);
  KeepPicture("main-window-" + std::to_string(dpi) + "dpi.bmp", shot);
}

// One file dropped on the window opens as if chosen in the dialog, in place
// of the file open before.
void ADroppedFileOpens(Driver& d) {
  OpenCatalogue(d);
  const std::string path = d.WriteFile(
      "two.iff",
      fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}, {"Lamp", 2, 20, 0, 0, 71}}, {}, {}));
  d.Drop({path});
  EXPECT_EQ(d.Requests().size(), 1u);  // the dialog only for the first file
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), path);
  EXPECT_EQ(d.ListEntries(), (std::vector<std::string>{"Chair  1", "Lamp  2"}));
  EXPECT_EQ(d.ListIndex(), 0);
  EXPECT_EQ(d.Text("FrmMain", "txtPrice"), "10");
}

// Of two files dropped together, the first opens and the second is left.
void OfTwoDroppedFilesTheFirstOpens(Driver& d) {
  d.Start(std::nullopt);
  const std::string first = d.WriteFile("catalogue.iff", CatalogueFile());
  const std::string second =
      d.WriteFile("two.iff", fixture::ObjectFile({{"Chair", 1, 10, 0, 0, 70}}, {}, {}));
  d.Drop({first, second});
  EXPECT_TRUE(d.Requests().empty());
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(d.IffName(), first);
  EXPECT_EQ(d.ListEntries().size(), 4u);
  ExpectShows(d, 0);
}

}  // namespace

const std::vector<Scenario>& WindowScenarios() {
  static const std::vector<Scenario> scenarios = {
      {"MainWindowLayout", [](Driver& d) { MainWindowLayout(d, 96); }},
      {"MainWindowLayoutAt144Dpi", [](Driver& d) { MainWindowLayout(d, 144); }},
      {"MainWindowLayoutAt192Dpi", [](Driver& d) { MainWindowLayout(d, 192); }},
      {"OpenListsTheObjectsAndShowsTheFirst", OpenListsTheObjectsAndShowsTheFirst},
      {"SelectingAnEntryShowsIt", SelectingAnEntryShowsIt},
      {"ThumbnailRuleChoosesThePicture", ThumbnailRuleChoosesThePicture},
      {"CancelChangesNothing", CancelChangesNothing},
      {"ADroppedFileOpens", ADroppedFileOpens},
      {"OfTwoDroppedFilesTheFirstOpens", OfTwoDroppedFilesTheFirstOpens},
      {"NotAnIffAfterAGoodFile", NotAnIffAfterAGoodFile},
      {"NoResourceMapAfterAGoodFile", NoResourceMapAfterAGoodFile},
      {"MissingFileAfterAGoodFile", MissingFileAfterAGoodFile},
      {"AFileWithoutObjects", AFileWithoutObjects},
      {"AnEmptyObjectListAfterAGoodFile", AnEmptyObjectListAfterAGoodFile},
      {"AFileNamedOutsideTheCodePageOpens", AFileNamedOutsideTheCodePageOpens},
      {"AFileWithoutAShortNameOpens",
       [](Driver& d) {
         // "αντικείμενο.iff"
         AFileWithoutAShortNameOpens(d,
                                     "\xCE\xB1\xCE\xBD\xCF\x84\xCE\xB9\xCE\xBA\xCE\xB5\xCE\xAF\xCE"
                                     "\xBC\xCE\xB5\xCE\xBD\xCE\xBF.iff",
                                     false);
       }},
      {"ADroppedFileWithoutAShortNameOpens",
       [](Driver& d) {
         AFileWithoutAShortNameOpens(d, "\xE5\xAE\xB6\xE5\x85\xB7.iff", true);  // "家具.iff"
       }},
      {"AMissingFileNamedOutsideTheCodePage", AMissingFileNamedOutsideTheCodePage},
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
