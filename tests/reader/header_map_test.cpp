// The header check, the resource map checks and the map scan.
#include <gtest/gtest.h>

#include <algorithm>

#include "reader/get_be_long.hpp"
#include "tests/reader/reader_fixture.hpp"
#include "tests/support/system_reasons.hpp"

namespace vellmora {
namespace {

using fixture::Bytes;
using fixture::IffFile;
using testing::ReaderFixture;

// The test services log a box as "MessageBox title|text", so these constants match whole log
// entries.
const std::string kNotAnIffBox = "MessageBox Vellmora Viewer|Not a Valid IFF";
const std::string kNoMapBox =
    "MessageBox No Resource Map!|Future versions will support objects\r\nwithout a Resource "
    "Map, however\r\nthis version requires one.";

TEST(GetBELong, CombinesBigEndian) {
  // 0x12 * 256 + 0x34 = 4608 + 52 = 4660.
  EXPECT_EQ(GetBELong(0x00, 0x00, 0x12, 0x34), 4660);
  EXPECT_EQ(GetBELong(0x7F, 0xFF, 0xFF, 0xFF), 2147483647);
  EXPECT_EQ(GetBELong(0x01, 0x02, 0x03, 0x04), 0x01020304);
}

// A valid file with one object, to be damaged by each case.
Bytes GoodFile() {
  return fixture::ObjectFile({{"Chair", 128, 100, 1, 1, 7}}, {}, {});
}

struct RejectCase {
  const char* name;
  // A function and not the bytes themselves, so each file is built when its test runs.
  std::function<Bytes()> make;
  Outcome outcome;
  std::string box;
};

class Rejection : public ::testing::TestWithParam<RejectCase> {};

TEST_P(Rejection, ShowsItsMessageAndLeavesNoTables) {
  ReaderFixture f;
  f.Load(GoodFile(), "good.iff");
  ASSERT_EQ(f.reader.ObjectCount, 1);
  ASSERT_EQ(f.services.ObjectCountShown(), "Number of Objects: 1");
  // Gives the rejected load something to clear, whatever the first load left in the list. The log
  // is emptied next, so that front() and at(1) below are entries of the second load.
  f.services.ListAddItem("left over");
  f.services.log.clear();

  f.Load(GetParam().make());

  EXPECT_EQ(f.reader.LoadOutcome.outcome, GetParam().outcome);
  // The list is cleared before the file is judged, so a rejected file leaves an empty list and not
  // the previous file's objects.
  EXPECT_EQ(f.services.log.front(), "ListClear");
  ASSERT_EQ(f.services.messages().size(), 1u);
  EXPECT_EQ(f.services.log.at(1), GetParam().box);
  EXPECT_EQ(f.services.ListCount(), 0);
  EXPECT_EQ(f.reader.ObjectCount, 0);
  EXPECT_EQ(f.reader.CatalogCount, 0);
  EXPECT_EQ(f.reader.BitmapCount, 0);
  EXPECT_EQ(f.reader.ObjectListOffset, 0);
  // The caption keeps the count of the last file that listed objects.
  EXPECT_EQ(f.services.ObjectCountShown(), "Number of Objects: 1");
}

Bytes WithBytes(Bytes bytes, size_t at, std::initializer_list<uint8_t> values) {
  // Overwrites in place, so the size stays the same; at() throws past the end, which makes a wrong
  // offset fail the test.
  for (uint8_t v : values) bytes.at(at++) = v;
  return bytes;
}

size_t MapAt(const Bytes& b) {
  // The file's header holds the map's offset in bytes 60 to 63, highest byte first.
  return static_cast<size_t>(GetBELong(b[60], b[61], b[62], b[63]));
}

// The signature has to be complete, in capitals and at byte 0: the inserted space moves it to byte
// 1. 0x00100000 = 1048576 lies past the end of this small file. Changing the fourth byte of the
// map's type to 'q' shows that the comparison reaches the end of "rsmp". Signature failures and
// map failures have different outcomes and boxes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rejection,
    ::testing::Values(
        RejectCase{"Empty", [] { return Bytes{}; }, Outcome::kNotAnIff, kNotAnIffBox},
        RejectCase{"SevenBytes", [] { return fixture::TextBytes("IFF FIL"); }, Outcome::kNotAnIff,
                   kNotAnIffBox},
        RejectCase{"LowerCase",
                   [] {
                     return WithBytes(GoodFile(), 0, {'i', 'f', 'f', ' ', 'f', 'i', 'l', 'e'});
                   },
                   Outcome::kNotAnIff, kNotAnIffBox},
        RejectCase{"StartsAtByteOne",
                   [] {
                     Bytes b = GoodFile();
                     b.insert(b.begin(), ' ');
                     return b;
                   },
                   Outcome::kNotAnIff, kNotAnIffBox},
        RejectCase{"MapOffsetPastEnd",
                   [] {
                     Bytes b = GoodFile();
                     return WithBytes(b, 60, {0x00, 0x10, 0x00, 0x00});
                   },
                   Outcome::kNoResourceMap, kNoMapBox},
        RejectCase{"MapTypeUpperCase",
                   [] {
                     Bytes b = GoodFile();
                     return WithBytes(b, MapAt(b), {'R', 'S', 'M', 'P'});
                   },
                   Outcome::kNoResourceMap, kNoMapBox},
        RejectCase{"MapTypeLastByte",
                   [] {
                     Bytes b = GoodFile();
                     return WithBytes(b, MapAt(b) + 3, {'q'});
                   },
                   Outcome::kNoResourceMap, kNoMapBox},
        RejectCase{"MapOffsetHighBit",
                   [] {
                     // 0x80000000 + the real offset: its low 31 bits point at the map.
                     Bytes b = GoodFile();
                     return WithBytes(b, 60, {static_cast<uint8_t>(b[60] | 0x80)});
                   },
                   Outcome::kNoResourceMap, kNoMapBox}),
    [](const auto& info) { return std::string(info.param.name); });

// A map chunk whose type lists are `lists` at the map's data offset 20, with
// `size` in its size field, placed as the file's last chunk.
struct MapFile {
  Bytes bytes;
  // File offset of the map chunk's own header; the expected scan positions are counted from it.
  int32_t map = 0;
};

MapFile FileWithMap(const Bytes& lists, uint32_t size, size_t trailing = 0) {
  IffFile file;
  // Data offset 20 is map offset 96, because 76 bytes of chunk header come before the data. The
  // scan for tags begins there.
  Bytes data(20 + lists.size() + trailing, 0);
  std::copy(lists.begin(), lists.end(), data.begin() + 20);
  MapFile out;
  // `size` is passed for the size field apart from the data, so a case can state a map shorter or
  // longer than its real bytes.
  out.map = file.Add(fixture::Chunk("rsmp", 0, "", data, size));
  file.SetMapOffset(static_cast<uint32_t>(out.map));
  out.bytes = file.bytes();
  return out;
}

// `tag` at map offset 96 + `at`, inside a map of the given size field.
Bytes TagAt(const std::string& tag, size_t at) {
  // PutText appends, so after `at` spaces the tag starts exactly at `at`; spaces cannot match part
  // of a tag.
  Bytes lists(at, 0x20);
  fixture::PutText(lists, tag);
  return lists;
}

struct ScanCase {
  const char* name;
  std::string tag;
  size_t at;      // tag position after map offset 96
  uint32_t size;  // the map chunk's size field
  bool found;
};

class MapScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MapScan, FindsTagsInExactlyMapSizePlusOneWindows) {
  const ScanCase& c = GetParam();
  // The 300 zero bytes after the tag keep the windows of these cases inside the file, so
  // PastLastWindow is missed because of the stated size and not because the file ends.
  MapFile m = FileWithMap(TagAt(c.tag, c.at), c.size, 300);
  ReaderFixture f;
  f.Load(m.bytes);
  ASSERT_EQ(f.reader.LoadOutcome.outcome, Outcome::kOk);
  EXPECT_EQ(f.reader.MapSize, static_cast<int32_t>(c.size & 0xFFFF));
  // A found list's offset points just past its four-byte tag; 0 means that the tag was not found.
  const int32_t expected = c.found ? m.map + 96 + static_cast<int32_t>(c.at) + 4 : 0;
  if (c.tag == "DJBO") {
    EXPECT_EQ(f.reader.ObjectListOffset, expected);
  }
  if (c.tag == "SSTC") {
    EXPECT_EQ(f.reader.CatalogListOffset, expected);
  }
  if (c.tag == "_PMB") {
    EXPECT_EQ(f.reader.BitmapListOffset, expected);
  }
}

// Windows start at 0 up to and including the size: with size 100 a tag at 100 is found and one at
// 101 is not, and size 0 still leaves one window. The low 16 bits of the field count, so
// 0x00010064 is 100. 0x9C50 = 40016 must not turn negative as a signed 16-bit number would, or the
// tag at 40000 would be missed. Tags stand reversed in the file, "DJBO" for OBJD.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapScan,
    ::testing::Values(ScanCase{"FirstWindow", "DJBO", 0, 100, true},
                      ScanCase{"LastWindow", "DJBO", 100, 100, true},
                      ScanCase{"PastLastWindow", "DJBO", 101, 100, false},
                      ScanCase{"HighHalfIgnored", "SSTC", 100, 0x00010064, true},
                      ScanCase{"ZeroSizeOneWindow", "_PMB", 0, 0x00010000, true},
                      ScanCase{"ZeroSizeSecondWindow", "_PMB", 1, 0x00010000, false},
                      ScanCase{"SizeAbove32767", "SSTC", 40000, 0x9C50, true},
                      ScanCase{"LowerCaseTag", "djbo", 0, 100, false},
                      ScanCase{"ReadingOrderNotReversed", "OBJD", 0, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapScanRules, LastOccurrenceWinsAndWindowsPastTheFileNeverMatch) {
  Bytes lists = TagAt("SSTC", 4);
  fixture::PutText(lists, "xxSSTC");
  // The file ends 2 bytes into a "DJBO": that window reaches past the end.
  fixture::PutText(lists, "DJ");
  // 0xFFFF asks for 65536 windows, far more than this short file has, so the scan has to cope with
  // the end of the file.
  MapFile m = FileWithMap(lists, 0xFFFF);
  ReaderFixture f;
  f.Load(m.bytes);
  ASSERT_EQ(f.reader.LoadOutcome.outcome, Outcome::kOk);
  // The second "SSTC" starts 4 + 4 + 2 = 10 bytes after map offset 96, and the last 4 steps past
  // the tag.
  EXPECT_EQ(f.reader.CatalogListOffset, m.map + 96 + 4 + 4 + 2 + 4);
  EXPECT_EQ(f.reader.ObjectListOffset, 0);
  EXPECT_TRUE(f.services.messages().empty());
}

TEST(LoadIFF, MapWithoutTheThreeTypesChangesNothingButTheLists) {
  ReaderFixture f;
  f.Load(fixture::ObjectFile({{"Chair", 1, 1, 1, 1, 1}}, {}, {}), "first.iff");
  f.services.log.clear();
  f.Load(fixture::ObjectFile({}, {}, {}));
  EXPECT_EQ(f.reader.LoadOutcome.outcome, Outcome::kOk);
  // Compares the whole log, so any further logged call would fail the test.
  EXPECT_EQ(f.services.log, (std::vector<std::string>{"ListClear", "ImageListClear"}));
  EXPECT_EQ(f.reader.ObjectCount, 0);
  EXPECT_EQ(f.services.ObjectCountShown(), "Number of Objects: 1");
}

TEST(LoadIFF, EmptyPathOnlyResetsTheCounts) {
  ReaderFixture f;
  f.Load(fixture::ObjectFile({{"Chair", 1, 1, 1, 1, 1}}, {{1, "n", "d"}}, {}));
  f.services.log.clear();
  f.reader.LoadIFF("");
  EXPECT_EQ(f.reader.LoadOutcome.outcome, Outcome::kEmptyPath);
  // An empty path returns before the list is cleared, unlike a file that cannot be opened, where
  // ListClear comes first.
  EXPECT_TRUE(f.services.log.empty());
  EXPECT_EQ(f.reader.ObjectCount, 0);
  EXPECT_EQ(f.reader.CatalogCount, 0);
  EXPECT_EQ(f.reader.ObjectName[0], "Chair");  // tables themselves stay
}

TEST(LoadIFF, FileThatCannotBeOpenedIsReportedWithTheReason) {
  ReaderFixture f;
  f.Load(fixture::ObjectFile({{"Chair", 1, 1, 1, 1, 1}}, {}, {}));
  f.services.log.clear();
  const std::string missing = f.files.path() + "/missing.iff";
  f.reader.LoadIFF(missing);
  EXPECT_EQ(f.reader.LoadOutcome.outcome, Outcome::kCannotOpen);
  EXPECT_EQ(f.services.log, (std::vector<std::string>{
                                "ListClear", "MessageBox Vellmora Viewer|Cannot open " + missing +
                                                 ": " + testing::MissingFileReason()}));
  EXPECT_EQ(f.reader.ObjectCount, 0);

  f.services.log.clear();
  f.reader.LoadIFF(f.files.path());  // a folder is no object file either
  EXPECT_EQ(f.reader.LoadOutcome.outcome, Outcome::kCannotOpen);
  EXPECT_EQ(f.services.log.at(1), "MessageBox Vellmora Viewer|Cannot open " + f.files.path() +
                                      ": " + testing::FolderReason());
}

}  // namespace
}  // namespace vellmora
