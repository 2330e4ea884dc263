// The object list entries, their links to catalogue text and thumbnails, and
// what selecting an entry shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "reader/object_list.hpp"
#include "tests/reader/reader_fixture.hpp"
#include "tests/support/system_reasons.hpp"

namespace vellmora {
namespace {

using fixture::Bytes;
using testing::ReaderFixture;

Bytes Square(int size) {
  return fixture::Bitmap(size, size, [](int, int) { return 0x00FF00u; });
}

TEST(ThumbnailPictureNumber, FollowsTheThreeAheadRule) {
  // Rows: pictures in the image list; columns: t = 0 to 4 (0 = not shown).
  const int expected[3][5] = {{1, 2, 3, 0, 0}, {3, 2, 3, 4, 0}, {3, 4, 3, 4, 5}};
  for (int count = 3; count <= 5; ++count) {
    for (int t = 0; t < count; ++t) {
      EXPECT_EQ(ThumbnailPictureNumber(t, count), expected[count - 3][t])
          << count << " pictures, t = " << t;
    }
  }
  EXPECT_EQ(ThumbnailPictureNumber(0, 1), 1);
  EXPECT_EQ(ThumbnailPictureNumber(2, 5), 3);
  EXPECT_EQ(ThumbnailPictureNumber(-1, 5), 0);
}

struct Opened : ReaderFixture {
  explicit Opened(const Bytes& bytes) {
    services.on_select = [this](int s) { ShowObject(reader, services, s); };
    path = files.Write("object.iff", bytes);
    selected = OpenObjectFile(reader, services, path);
  }
  std::string path;
  bool selected = false;
};

TEST(FillObjectList, EntriesAndLinksLastMatchWins) {
  // Object 0 has catalogue id 7: catalogue entries 2 and 5 and bitmap
  // entries 0 and 3 carry it. Object 1's id -2 matches nothing.
  std::vector<fixture::CatalogItem> catalogs;
  for (int16_t id : {1, 2, 7, 3, 4, 7}) catalogs.push_back({id, "n" + std::to_string(id), "d"});
  std::vector<fixture::BitmapItem> bitmaps;
  for (int16_t id : {7, 1, 2, 7}) bitmaps.push_back({id, Square(2)});
  Opened f(fixture::ObjectFile({{"Chair", 128, 5, 1, 1, 7}, {"Stool", -2, 5, 1, 1, -2}}, catalogs,
                               bitmaps));
  ASSERT_EQ(f.services.ListCount(), 2);
  EXPECT_EQ(f.services.list()[0].text, "Chair  128");
  EXPECT_EQ(f.services.list()[1].text, "Stool  -2");
  EXPECT_EQ(f.services.ListItemData(0), 5);
  EXPECT_EQ(f.reader.ThumbIndex[0], 3);
  EXPECT_EQ(f.services.ListItemData(1), -1);
  EXPECT_EQ(f.reader.ThumbIndex[1], -1);
}

TEST(FillObjectList, NegativeIdsMatchAcrossTables) {
  // Catalogue id bytes 01 80 in the object, the catalogue and the bitmap map entries.
  const int16_t id = static_cast<int16_t>(0x8001);
  Opened f(fixture::ObjectFile({{"A", 1, 0, 0, 0, id}}, {{id, "n", "d"}}, {{id, Square(2)}}));
  EXPECT_EQ(f.services.ListItemData(0), 0);
  EXPECT_EQ(f.reader.ThumbIndex[0], 0);
}

TEST(OpenObjectFile, SelectsTheFirstEntryAndShowsItAtOnce) {
  Opened f(fixture::ObjectFile({{"Chair", 128, 1000, 32, 1, 7}, {"Box", 129, 3, 0, 0, 8}},
                               {{7, "Chair", "Comfy\r\nand cheap"}}, {{7, Square(3)}}));
  EXPECT_TRUE(f.selected);
  EXPECT_EQ(f.reader.iffname, f.path);
  EXPECT_EQ(f.services.ListIndex(), 0);
  EXPECT_EQ(f.services.ObjectCountShown(), "Number of Objects: 2");
  EXPECT_EQ(f.services.DetailsShown().price, "1000");
  EXPECT_EQ(f.services.DetailsShown().room, "Dining Room");
  EXPECT_EQ(f.services.DetailsShown().type, "Seating");
  EXPECT_EQ(f.services.DetailsShown().caption, "Description: Chair");
  EXPECT_EQ(f.services.DetailsShown().description, "Comfy\r\nand cheap");
  EXPECT_EQ(f.services.Picture1(), 1);  // one picture, t = 0: n = 3 lowered to 1

  f.services.ListSelect(1);
  EXPECT_EQ(f.services.DetailsShown().price, "3");
  EXPECT_EQ(f.services.DetailsShown().room, "Not Listed");
  EXPECT_EQ(f.services.DetailsShown().caption, "Description: No Description");
  EXPECT_EQ(f.services.DetailsShown().description.substr(0, 40),
            "There is no description for this object.");
  EXPECT_EQ(f.services.Picture1(), 0);  // the no-thumbnail picture

  f.services.ListSelect(0);  // back again: entry 0's details, whatever came before
  EXPECT_EQ(f.services.DetailsShown().caption, "Description: Chair");
  EXPECT_EQ(f.services.DetailsShown().price, "1000");
}

TEST(OpenObjectFile, SelectionCallsTheReadersInOrder) {
  Opened f(fixture::ObjectFile({{"Chair", 128, 7, 1, 1, 7}}, {{7, "C", "D"}}, {}));
  std::vector<std::string> shown;
  for (const std::string& line : f.services.log) {
    if (line.rfind("ObjectCount ", 0) == 0 || line.rfind("Details ", 0) == 0 ||
        line.rfind("Picture1", 0) == 0) {
      shown.push_back(line);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ObjectCount Number of Objects:", "ObjectCount Number of Objects: 1",
                       "Details 7|Kitchen|Seating|Description: C|D", "Picture1 0"}));
}

// After a file with objects, one that lists none: the details are cleared and
// Label4 gives the count only when the map has an object list, otherwise it
// shows its opening caption, never the previous file's count.
TEST(OpenObjectFile, NoObjectsOrRejectedFileClearsTheDetailsAndTheCount) {
  fixture::IffFile empty_list;
  empty_list.AddMap({fixture::TypeList("OBJD", {})});
  const struct {
    const char* name;
    Bytes bytes;
    std::string caption;
  } cases[] = {
      {"no object list", fixture::ObjectFile({}, {}, {{1, Square(2)}}), kObjectListCaption},
      {"empty object list", empty_list.bytes(), "Number of Objects: 0"},
      {"rejected", fixture::TextBytes("not an object file"), kObjectListCaption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Opened f(fixture::ObjectFile({{"Chair", 128, 9, 1, 1, 7}}, {{7, "C", "D"}}, {{7, Square(2)}}));
    ASSERT_EQ(f.services.DetailsShown().price, "9");
    ASSERT_EQ(f.services.ObjectCountShown(), "Number of Objects: 1");
    EXPECT_FALSE(OpenObjectFile(f.reader, f.services, f.files.Write("next.iff", c.bytes)));
    EXPECT_EQ(f.services.ListCount(), 0);
    EXPECT_EQ(f.services.ListIndex(), -1);
    EXPECT_EQ(f.services.ObjectCountShown(), c.caption);
    EXPECT_EQ(f.services.DetailsShown(), (Details{"", "", "", "Description:", ""}));
    EXPECT_EQ(f.services.Picture1(), -1);
  }
}

// A reader wired to show each selected entry, for files opened by hand.
struct Selecting : ReaderFixture {
  Selecting() {
    services.on_select = [this](int s) { ShowObject(reader, services, s); };
  }
};

Bytes OneChair(int16_t price) {
  return fixture::ObjectFile({{"Chair", 128, price, 1, 1, 7}}, {{7, "Wicker", "Comfy"}},
                             {{7, Square(3)}});
}

// Bytes that the caller read itself stand for the file at their path, which
// is never opened (here it names no file): the load, the thumbnails and
// every selection read them. Any other path opens its own file, and so does
// that path once the bytes are given up.
TEST(OpenObjectFile, ReadsTheBytesGivenForItsPath) {
  Selecting f;
  const Bytes bytes = OneChair(1000);
  const std::string path = f.files.path() + "/not-on-disk.iff";
  f.reader.UseContents(path, bytes);
  EXPECT_TRUE(OpenObjectFile(f.reader, f.services, path));
  EXPECT_TRUE(f.services.messages().empty());
  EXPECT_EQ(f.services.ImageListCount(), 1);
  EXPECT_EQ(f.services.DetailsShown(),
            (Details{"1000", "Kitchen", "Seating", "Description: Wicker", "Comfy"}));
  f.services.ListSelect(0);
  EXPECT_EQ(f.services.DetailsShown().price, "1000");

  EXPECT_TRUE(OpenObjectFile(f.reader, f.services, f.files.Write("other.iff", OneChair(3))));
  EXPECT_EQ(f.services.DetailsShown().price, "3");

  f.reader.UseContents({}, {});
  EXPECT_FALSE(OpenObjectFile(f.reader, f.services, path));
  ASSERT_EQ(f.services.messages().size(), 1u);
  EXPECT_EQ(f.services.messages()[0].text,
            "Cannot open " + path + ": " + testing::MissingFileReason());
}

// A file that the caller could not read cannot be opened, for the caller's
// reason, though a file is there: the load says so once and lists nothing,
// and the other routines record the same outcome.
TEST(OpenObjectFile, AFileTheCallerCouldNotReadIsNotOpened) {
  Selecting f;
  const std::string path = f.files.Write("object.iff", OneChair(1000));
  f.reader.UseUnreadable(path, "File too large");
  EXPECT_FALSE(OpenObjectFile(f.reader, f.services, path));
  ASSERT_EQ(f.services.messages().size(), 1u);
  EXPECT_EQ(f.services.messages()[0].text, "Cannot open " + path + ": File too large");
  EXPECT_EQ(f.services.ListCount(), 0);
  EXPECT_EQ(f.services.ImageListCount(), 0);
  f.reader.ReadCatalogText(0);
  EXPECT_EQ(f.reader.ReadOutcome.outcome, Outcome::kCannotOpen);
  EXPECT_EQ(f.reader.ReadOutcome.reason, "File too large");

  const Bytes read_later = OneChair(5);  // what it could read after all
  f.reader.UseContents(path, read_later);
  EXPECT_TRUE(OpenObjectFile(f.reader, f.services, path));
  EXPECT_EQ(f.services.DetailsShown().price, "5");
}

TEST(ShowObject, FileGoneSinceTheLoadShowsOneMessageAndEmptyDetails) {
  Opened f(fixture::ObjectFile({{"A", 1, 9, 1, 1, 7}, {"B", 2, 9, 1, 1, 7}}, {{7, "C", "D"}}, {}));
  std::filesystem::remove(f.path);
  f.services.log.clear();
  f.services.ListSelect(1);
  EXPECT_EQ(f.services.messages().size(), 1u);
  EXPECT_EQ(f.services.messages().back().text,
            "Cannot open " + f.path + ": " + testing::MissingFileReason());
  EXPECT_EQ(f.services.DetailsShown().price, "");
  EXPECT_EQ(f.services.DetailsShown().caption, "Description:");
}

}  // namespace
}  // namespace vellmora
