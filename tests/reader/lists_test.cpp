// The three type lists of the resource map and the object records.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.hpp"

namespace vellmora {
namespace {

using fixture::Bytes;
using fixture::IffFile;
using fixture::MapEntry;
using testing::ReaderFixture;

struct Chunks {
  IffFile file;
  std::vector<int32_t> objd;
};

// An object file with `n` object chunks named O0, O1, ... with ids 100 + i
// and catalogue ids 500 + i.
Chunks WithObjects(int n) {
  Chunks c;
  for (int i = 0; i < n; ++i) {
    c.objd.push_back(c.file.Add("OBJD", static_cast<int16_t>(100 + i), "O" + std::to_string(i),
                                fixture::ObjdData(0, 0, 0, static_cast<int16_t>(500 + i))));
  }
  return c;
}

TEST(ObjectList, CountIsTheLowByteAndTheCaptionComesFirst) {
  Chunks c = WithObjects(5);
  std::vector<MapEntry> entries;
  for (int i = 0; i < 5; ++i) entries.push_back({c.objd[i], static_cast<int16_t>(100 + i), "ab"});
  c.file.AddMap({fixture::TypeList("OBJD", entries, 261)});  // bytes 05 01 00 00
  ReaderFixture f;
  f.Load(c.file.bytes());
  EXPECT_EQ(f.reader.ObjectCount, 5);
  EXPECT_EQ(f.services.log.at(1), "ObjectCount Number of Objects: 5");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.reader.ObjectOffset[i], c.objd[i]);
    EXPECT_EQ(f.reader.ObjectID[i], 100 + i);
    EXPECT_EQ(f.reader.ObjectName[i], "O" + std::to_string(i));
    EXPECT_EQ(f.reader.ObjectCatalogID[i], 500 + i);
  }
}

TEST(ObjectList, CountZeroStillWritesTheCaption) {
  Chunks c = WithObjects(0);
  c.file.AddMap({fixture::TypeList("OBJD", {})});
  ReaderFixture f;
  f.Load(c.file.bytes());
  EXPECT_EQ(f.reader.ObjectCount, 0);
  EXPECT_EQ(f.services.ObjectCountShown(), "Number of Objects: 0");
}

// Skipping object entry names to find the next entry: the name's first byte
// is passed over whatever it is, the name runs to a zero byte, and one 0xA3
// after it is padding. Each case lists the names and padding of three entries
// and the ids that the reading finds for them.
struct NameCase {
  const char* name;
  std::vector<MapEntry> entries;  // offsets filled in by the test
  std::vector<int16_t> ids;       // expected ObjectID values
};

class ObjectEntryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ObjectEntryNames, AreSkippedPastTheirFirstByteToAZeroAndPadding) {
  Chunks c = WithObjects(3);
  std::vector<MapEntry> entries = GetParam().entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].offset == 0) entries[i].offset = c.objd[i];
  }
  c.file.AddMap({fixture::TypeList("OBJD", entries)});
  ReaderFixture f;
  f.Load(c.file.bytes());
  ASSERT_EQ(f.reader.ObjectCount, 3);
  for (size_t i = 0; i < GetParam().ids.size(); ++i) {
    EXPECT_EQ(f.reader.ObjectID[i], GetParam().ids[i]) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectEntryNames,
    ::testing::Values(NameCase{"TwoLettersPadded",
                               {{0, 1, "ab", true}, {0, 2, "abc", false}, {0, 3, "x"}},
                               {1, 2, 3}},
                      // The zero of an empty name is passed over as the name's first byte;
                      // the skip runs over the 0xA3 and the next entry's offset F8 00 00 00
                      // up to its first zero, so the second entry is read from 2 bytes into
                      // the next one: its id comes from that entry's flags bytes 10 00.
                      NameCase{"EmptyNameRunsIntoTheNextEntry",
                               {{0, 1, "", true}, {0xF8, 0x0102, "n", false}, {0, 3, "x"}},
                               {1, 0x0010}},
                      // An unpadded name followed by an entry whose first byte is 0xA3
                      // (offset A3 00 01 00): that byte is taken as padding and the next
                      // entry is read one byte late, its id from bytes 07 (id) and 10 (flags).
                      NameCase{"UnpaddedNameBeforeA3",
                               {{0, 1, "abc", false}, {0x000100A3, 0x0707, "q"}, {0, 3, "x"}},
                               {1, 0x1007}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectList, IdWithHighBitWrapsToNegative) {
  Chunks c = WithObjects(1);
  c.file.AddMap({fixture::TypeList("OBJD", {{c.objd[0], static_cast<int16_t>(0x8001), "a"}})});
  ReaderFixture f;
  f.Load(c.file.bytes());
  EXPECT_EQ(f.reader.ObjectID[0], -32767);
}

TEST(ObjectRecords, LabelWithoutZeroRunsIntoTheData) {
  IffFile file;
  Bytes data = fixture::ObjdData(0, 0, 0, -1);
  data[0] = 'X';
  data[1] = 'Y';
  data[2] = 0;
  const int32_t at = file.Add("OBJD", 1, std::string(64, 'L'), data);
  file.AddMap({fixture::TypeList("OBJD", {{at, 1, "a"}})});
  ReaderFixture f;
  f.Load(file.bytes());
  EXPECT_EQ(f.reader.ObjectName[0], std::string(64, 'L') + "XY");
  EXPECT_EQ(f.reader.ObjectCatalogID[0], -1);  // bytes FF FF
}

TEST(ObjectRecords, OffsetsOutsideTheFileReadAsZeroAndLabelsEndAtTheEnd) {
  // The map is the file's last chunk and ends with 20 bytes of 'T'; the
  // third object's label starts at those bytes and runs to the end of the file.
  auto build = [](int32_t tail_object) {
    IffFile file;
    Bytes data(20, 0);
    Bytes lists =
        fixture::TypeList("OBJD", {{-1000, 1, "a"}, {0x7FFFFFF0, 2, "b"}, {tail_object, 3, "c"}});
    data.insert(data.end(), lists.begin(), lists.end());
    data.resize(data.size() + 20, 'T');
    const int32_t map = file.Add(fixture::Chunk("rsmp", 0, "", data));
    file.SetMapOffset(static_cast<uint32_t>(map));
    return file.bytes();
  };
  const int32_t tail_object = static_cast<int32_t>(build(0).size()) - 20 - 12;
  ReaderFixture f;
  f.Load(build(tail_object));
  ASSERT_EQ(f.reader.ObjectCount, 3);
  EXPECT_EQ(f.reader.ObjectName[0], "");
  EXPECT_EQ(f.reader.ObjectCatalogID[0], 0);
  EXPECT_EQ(f.reader.ObjectName[1], "");
  EXPECT_EQ(f.reader.ObjectOffset[2], tail_object);
  EXPECT_EQ(f.reader.ObjectName[2], std::string(20, 'T'));
}

TEST(ObjectRecords, VeryLongLabelsAreKeptUpToTheTextLimit) {
  IffFile file;
  Bytes data(static_cast<size_t>(kMaxTextBytes) * 2, 'z');
  const int32_t at = file.Add("OBJD", 1, std::string(64, 'L'), data);
  file.AddMap({fixture::TypeList("OBJD", {{at, 1, "a"}, {at, 2, "b"}})});
  ReaderFixture f;
  f.Load(file.bytes());
  ASSERT_EQ(f.reader.ObjectCount, 2);
  EXPECT_EQ(f.reader.ObjectName[0].size(), static_cast<size_t>(kMaxTextBytes));
  EXPECT_EQ(f.reader.ObjectName[0].substr(0, 66), std::string(64, 'L') + "zz");
}

struct CatalogCase {
  const char* name;
  std::vector<MapEntry> entries;
  int32_t second_offset;
  int32_t second_id;
};

class CatalogEntries : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogEntries, AreTenBytesApart) {
  IffFile file;
  file.AddMap({fixture::TypeList("CTSS", GetParam().entries)});
  ReaderFixture f;
  f.Load(file.bytes());
  ASSERT_EQ(f.reader.CatalogCount, 2);
  EXPECT_EQ(f.reader.CatalogOffset[0], 900);
  EXPECT_EQ(f.reader.CatalogID[0], 1);
  EXPECT_EQ(f.reader.CatalogOffset[1], GetParam().second_offset);
  EXPECT_EQ(f.reader.CatalogID[1], GetParam().second_id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogEntries,
    ::testing::Values(
        // Empty names make 10-byte entries; ids are signed.
        CatalogCase{
            "EmptyNames", {{900, 1, ""}, {901, static_cast<int16_t>(0x8001), ""}}, 901, -32767},
        // A name "ab" makes the first entry 12 bytes long, so the second is read
        // 2 bytes early: offset from 00 A3 85 03, id from the next 00 00.
        CatalogCase{
            "NamedEntryShiftsTheNext", {{900, 1, "ab", true}, {901, 2, ""}}, 0x0385A300, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapList, NamesEndAtZeroOr0x10AndOnePaddingByteIsSkipped) {
  // Names: "a\x10b" ends at the 0x10, so "b", 0 and the padding are read as
  // the next entry's first bytes; here the next entry is built to expect it.
  IffFile file;
  Bytes list;
  fixture::PutText(list, "_PMB");
  fixture::PutLE32(list, 4);
  auto entry = [&list](int32_t offset, int16_t id, const Bytes& name) {
    fixture::PutLE32(list, static_cast<uint32_t>(offset));
    fixture::PutLE16(list, static_cast<uint16_t>(id));
    fixture::PutLE16(list, 0);
    list.insert(list.end(), name.begin(), name.end());
  };
  entry(1000, 1, {'a', 0x10, 0xA3});  // ends at 0x10, padding skipped
  entry(2000, 2, {0x00, 0xA3});       // empty name
  entry(3000, 3, {0x10});             // a name that is only its end byte, no padding
  entry(4000, -4, {'x', 'y', 0x00});
  file.AddMap({list});
  ReaderFixture f;
  f.Load(file.bytes());
  ASSERT_EQ(f.reader.BitmapCount, 4);
  EXPECT_EQ(f.reader.BitmapOffset[0], 1000);
  EXPECT_EQ(f.reader.BitmapOffset[1], 2000);
  EXPECT_EQ(f.reader.BitmapOffset[2], 3000);
  EXPECT_EQ(f.reader.BitmapOffset[3], 4000);
  EXPECT_EQ(f.reader.BitmapID[3], -4);
}

TEST(Lists, CountsAndEntriesPastTheEndOfTheFileReadAsZero) {
  // The map is the last chunk and its lists claim 255 entries each.
  IffFile file;
  Bytes lists;
  for (const char* tag : {"DJBO", "SSTC", "_PMB"}) {
    fixture::PutText(lists, tag);
    fixture::PutLE32(lists, 255);
  }
  file.AddMap({lists});
  ReaderFixture f;
  f.Load(file.bytes());
  EXPECT_EQ(f.reader.LoadOutcome.outcome, Outcome::kOk);
  EXPECT_EQ(f.reader.ObjectCount, 255);
  EXPECT_EQ(f.reader.CatalogCount, 255);
  EXPECT_EQ(f.reader.BitmapCount, 255);
  EXPECT_EQ(f.reader.ObjectOffset[254], 0);
  EXPECT_EQ(f.reader.BitmapID[254], 0);
  // One placeholder per bitmap entry keeps the thumbnail numbers in line.
  EXPECT_EQ(f.services.ImageListCount(), 255);
}

}  // namespace
}  // namespace vellmora
