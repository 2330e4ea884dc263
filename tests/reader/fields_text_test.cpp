// An object's price, room and type, and the catalogue name and description.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.hpp"
#include "tests/support/system_reasons.hpp"

namespace vellmora {
namespace {

using fixture::Bytes;
using fixture::IffFile;
using testing::ReaderFixture;

// Loads a file with one object whose definition bytes are given raw.
void LoadObject(ReaderFixture& f, uint8_t price_lo, uint8_t price_hi, uint8_t room, uint8_t type) {
  Bytes data = fixture::ObjdData(0, room, type, 1);
  // Bytes 36 and 37 of the definition hold the price, low byte first: 0xE8, 0x03 reads as 0x03E8 =
  // 1000.
  data[36] = price_lo;
  data[37] = price_hi;
  IffFile file;
  // The map entry needs the chunk's file offset, so the chunk is added before the map.
  const int32_t at = file.Add("OBJD", 1, "Thing", data);
  file.AddMap({fixture::TypeList("OBJD", {{at, 1, "a"}})});
  f.Load(file.bytes());
}

struct FieldCase {
  uint8_t price_lo, price_hi, room, type;
  // Signed 16 bits: the bytes 0x50, 0xC3 make 0xC350, which is 50000 unsigned and reads as 50000 -
  // 65536 = -15536.
  int16_t price;
  std::string room_text, type_text;
};

class ObjectFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ObjectFields, ReadAsShown) {
  const FieldCase& c = GetParam();
  ReaderFixture f;
  LoadObject(f, c.price_lo, c.price_hi, c.room, c.type);
  // Section 1 fills in the price, section 5 the room and type, so the checks below need both
  // calls.
  f.reader.ReadObjectData(0, 1);
  f.reader.ReadObjectData(0, 5);
  EXPECT_EQ(f.reader.Price[0], c.price);
  EXPECT_EQ(f.reader.RoomFlags[0], c.room);
  EXPECT_EQ(f.reader.TypeFlags[0], c.type);
  EXPECT_EQ(f.reader.RoomText, c.room_text);
  EXPECT_EQ(f.reader.TypeText, c.type_text);
}

// Room and type are sets of bits, named from the lowest bit up and joined by commas: room 33 is 1
// + 32, Kitchen and Dining Room; type 12 is 4 + 8, Appliances and Electronics. Zero has no bit to
// name and gives "Not Listed". 0x7FFF = 32767 is the highest price the signed field can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectFields,
    ::testing::Values(FieldCase{0x50, 0xC3, 0, 0, -15536, "Not Listed", "Not Listed"},
                      FieldCase{0xE8, 0x03, 1, 1, 1000, "Kitchen", "Seating"},
                      FieldCase{0, 0, 64, 64, 0, "Misc", "Misc"},
                      FieldCase{0, 0, 128, 128, 0, "Study", "Lighting"},
                      FieldCase{0, 0, 16, 16, 0, "Outside", "Plumbing"},
                      // Bytes with several bits show every bit's text.
                      FieldCase{0, 0, 33, 3, 0, "Kitchen, Dining Room", "Seating, Surfaces"},
                      FieldCase{0xFF, 0x7F, 255, 12, 32767,
                                "Kitchen, Bedroom, Bathroom, Living Room, Outside, Dining Room, "
                                "Misc, Study",
                                "Appliances, Electronics"}));

TEST(ReadObjectData, EachSectionWritesOnlyItsOwnResults) {
  ReaderFixture f;
  f.Load(fixture::ObjectFile({{"A", 1, 10, 1, 2, 0}, {"B", 2, 20, 4, 8, 0}}, {}, {}));
  // Marker texts tell a result that was left alone from one that was written as empty.
  f.reader.RoomText = "before";
  f.reader.TypeText = "before";
  f.reader.ReadObjectData(1, 1);
  EXPECT_EQ(f.reader.Price[1], 20);
  EXPECT_EQ(f.reader.Price[0], 0);
  EXPECT_EQ(f.reader.RoomText, "before");
  // A price the file does not hold: if section 5 read the price as well, it would be back at 20.
  f.reader.Price[1] = 99;
  f.reader.ReadObjectData(1, 5);
  EXPECT_EQ(f.reader.Price[1], 99);
  EXPECT_EQ(f.reader.RoomText, "Bathroom");
  EXPECT_EQ(f.reader.TypeText, "Electronics");
  EXPECT_EQ(f.reader.RoomFlags[0], 0);
}

TEST(ReadObjectData, VanishedFileIsReportedAndChangesNothing) {
  ReaderFixture f;
  f.Load(fixture::ObjectFile({{"A", 1, 10, 1, 2, 0}}, {}, {}));
  // ReadObjectData opens the file named by `iffname` again, so changing the path after a good load
  // makes the read fail while the tables are already filled.
  f.reader.iffname = f.files.path() + "/gone.iff";
  f.reader.ReadObjectData(0, 1);
  EXPECT_EQ(f.reader.ReadOutcome.outcome, Outcome::kCannotOpen);
  EXPECT_EQ(OutcomeText(f.reader.ReadOutcome),
            "Cannot open " + f.reader.iffname + ": " + testing::MissingFileReason());
  EXPECT_EQ(f.reader.Price[0], 0);
}

// A catalogue-strings chunk whose data from offset 5 on is `tail`.
void LoadCatalog(ReaderFixture& f, const Bytes& tail, bool last_chunk = false) {
  Bytes data = {0xFD, 0xFF, 0x02, 0x00, 0x01};
  data.insert(data.end(), tail.begin(), tail.end());
  IffFile file;
  // Offset 0 is a placeholder for the last-chunk branch, where the map is written before the
  // chunk's place is known.
  Bytes map_lists = fixture::TypeList("CTSS", {{0, 1, ""}});
  if (last_chunk) {
    // Put the map first and the catalogue chunk last, so that the file
    // ends where the chunk data ends.
    const int32_t map_at = file.AddMap({map_lists});
    // The size before the chunk is added is the offset at which it will start.
    const int32_t at = file.Size();
    Bytes& bytes = file.bytes();
    // The type lists start at map offset 96, and the first entry's offset field lies 8 bytes into
    // its list.
    const size_t entry = static_cast<size_t>(map_at) + 96 + 8;
    // Map entries store the offset lowest byte first, unlike the big-endian map offset in the
    // file's header.
    for (int i = 0; i < 4; ++i) bytes[entry + i] = static_cast<uint8_t>(at >> (8 * i));
    file.Add("CTSS", 1, "", data);
  } else {
    const int32_t at = file.Add("CTSS", 1, "", data);
    file.AddMap({fixture::TypeList("CTSS", {{at, 1, ""}})});
  }
  f.Load(file.bytes());
  // Shows a wrongly built file as such, before any text is compared. A failure here leaves this
  // helper, while the calling test goes on.
  ASSERT_EQ(f.reader.CatalogCount, 1);
}

struct CatalogCase {
  const char* name;
  Bytes tail;
  // Places the chunk at the end of the file, so that a scan without its terminator meets the end
  // and not the bytes of the map.
  bool last_chunk;
  std::string catalog_name, catalog_desc;
};

class CatalogText : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogText, ReadsNameAndDescription) {
  ReaderFixture f;
  LoadCatalog(f, GetParam().tail, GetParam().last_chunk);
  f.reader.ReadCatalogText(0);
  EXPECT_EQ(f.reader.ReadOutcome.outcome, Outcome::kOk);
  EXPECT_EQ(f.reader.CatalogName, GetParam().catalog_name);
  EXPECT_EQ(f.reader.CatalogDesc, GetParam().catalog_desc);
}

// The name runs to a zero, the scan then skips to the first 1, and the description runs from there
// to the next zero. So the second 1 in OneRightAfterTheName is text, and ZerosDuringTheSkip passes
// over 0, 5 and 0. Bytes are read as Windows-1252: 0x80 becomes U+20AC, while the unassigned 0x81
// stays U+0081. The expected "\x01" stands apart from the letter after it because D or b would be
// taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogText,
    ::testing::Values(
        CatalogCase{
            "ChairComfy",
            {0x43, 0x68, 0x61, 0x69, 0x72, 0x00, 0x00, 0x01, 0x43, 0x6F, 0x6D, 0x66, 0x79, 0x00},
            false,
            "Chair",
            "Comfy"},
        CatalogCase{"EmptyName", {0x00, 0x01, 'D', 0x00}, false, "", "D"},
        CatalogCase{"OneRightAfterTheName",
                    {'N', 0x00, 0x01, 0x01, 'D', 0x00},
                    false,
                    "N",
                    "\x01"
                    "D"},
        CatalogCase{"EmptyDescription", {'N', 0x00, 0x01, 0x00, 'x'}, false, "N", ""},
        CatalogCase{"OneInsideTheNameIsText",
                    {'a', 0x01, 'b', 0x00, 0x01, 'c', 0x00},
                    false,
                    "a\x01"
                    "b",
                    "c"},
        CatalogCase{
            "ZerosDuringTheSkip", {'N', 0x00, 0x00, 0x05, 0x00, 0x01, 'D', 0x00}, false, "N", "D"},
        CatalogCase{"Windows1252",
                    {0xE9, 0x80, 0x00, 0x01, 0x93, 0x81, 0x94, 0x00},
                    false,
                    "\u00e9\u20ac",
                    "\u201c\u0081\u201d"},
        // Scans that meet the end of the file keep what they have read.
        CatalogCase{"NameRunsToTheEnd", {'N', 'a', 'm'}, true, "Nam", ""},
        CatalogCase{"NoOneBeforeTheEnd", {'N', 0x00, 'x', 'y'}, true, "N", ""},
        CatalogCase{"DescriptionRunsToTheEnd", {'N', 0x00, 0x01, 'D', 'e'}, true, "N", "De"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadCatalogText, NoCatalogueGivesTheFixedTextsWithoutOpeningTheFile) {
  ReaderFixture f;
  f.reader.iffname = f.files.path() + "/never-there.iff";
  f.reader.ReadCatalogText(-1);
  EXPECT_EQ(f.reader.ReadOutcome.outcome, Outcome::kOk);  // the missing file was not opened
  EXPECT_EQ(f.reader.CatalogName, "No Description");
  EXPECT_EQ(f.reader.CatalogDesc,
            "There is no description for this object. The most likely cause of this message is "
            "that this object is not playable in the game. Additionally, some IFF files are not "
            "Objects. The Sims use IFF files to store all sorts of Data. While there is no "
            "description availible, this software may support viewing and editing of some parts "
            "of non-object files.\r\nTIP: Check for Thumbnails. There are sometimes hidden "
            "objects within non object IFF files.");
}

TEST(ReadCatalogText, LongTextsAreCutAtTheTextLimit) {
  // Both texts are ten bytes over the limit, with the zero and the 1 between them that end the
  // name and start the description.
  Bytes tail(static_cast<size_t>(kMaxTextBytes) + 10, 'n');
  tail.push_back(0);
  tail.push_back(1);
  tail.resize(tail.size() + static_cast<size_t>(kMaxTextBytes) + 10, 'd');
  tail.push_back(0);
  ReaderFixture f;
  LoadCatalog(f, tail);
  f.reader.ReadCatalogText(0);
  EXPECT_EQ(f.reader.CatalogName, std::string(kMaxTextBytes, 'n'));
  // The description is found after the whole name, not after the cut.
  EXPECT_EQ(f.reader.CatalogDesc, std::string(kMaxTextBytes, 'd'));
}

}  // namespace
}  // namespace vellmora
