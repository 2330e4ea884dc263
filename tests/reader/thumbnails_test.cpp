// The thumbnails: temporary files, their names, sizes and removal, and the
// image list they produce.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/temp_files.hpp"
#include "tests/reader/reader_fixture.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::IffFile;
using testing::ReadAll;
using testing::ReaderFixture;

// The colour is given as RRGGBB; pixels of the loaded picture carry FF above it, so 0xFF0000 is
// read back as 0xFFFF0000.
Bytes Square(int size, uint32_t rgb) {
  return fixture::Bitmap(size, size, [rgb](int, int) { return rgb; });
}

// A file listing the given bitmap chunks (raw chunk bytes) in this order.
Bytes WithBitmaps(const std::vector<Bytes>& chunks) {
  IffFile file;
  std::vector<fixture::MapEntry> entries;
  int16_t id = 0;
  // The map entry needs the offset that Add returns, so the chunks go in before the map. The ids
  // count up from 0 and belong to the map, apart from the id inside each chunk.
  for (const Bytes& chunk : chunks) entries.push_back({file.Add(chunk), id++, ""});
  file.AddMap({fixture::TypeList("BMP_", entries)});
  return file.bytes();
}

TEST(Thumbnails, OnePicturePerEntryInTableOrderAndNoFilesLeft) {
  ReaderFixture f;
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(4, 0xFF0000)),
                      fixture::Chunk("BMP_", 2, "", Square(8, 0x00FF00)),
                      fixture::Chunk("BMP_", 3, "", Square(2, 0x0000FF))}));
  // Image list numbers start at 1 while temporary names start at 0: entry 0 goes through Temp0.bmp
  // and becomes picture 1. The differing sizes would show a swapped order.
  ASSERT_EQ(f.services.ImageListCount(), 3);
  EXPECT_EQ(f.services.ImageListItem(1).width, 4);
  EXPECT_EQ(f.services.ImageListItem(1).Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(f.services.ImageListItem(2).width, 8);
  EXPECT_EQ(f.services.ImageListItem(3).Pixel(1, 1), 0xFF0000FFu);
  const std::string dir = f.program.path();
  EXPECT_EQ(f.services.loaded_paths,
            (std::vector<std::string>{dir + "/Temp0.bmp", dir + "/Temp1.bmp", dir + "/Temp2.bmp"}));
  EXPECT_EQ(f.loader.file_loads, 3);
  EXPECT_TRUE(f.program.Names().empty());
}

TEST(Thumbnails, NamesHaveNoLeadingZeros) {
  std::vector<Bytes> chunks;
  for (int k = 0; k < 12; ++k) chunks.push_back(fixture::Chunk("BMP_", 1, "", Square(1, 0)));
  ReaderFixture f;
  f.Load(WithBitmaps(chunks));
  ASSERT_EQ(f.services.loaded_paths.size(), 12u);
  EXPECT_EQ(f.services.loaded_paths[10], f.program.path() + "/Temp10.bmp");
  EXPECT_EQ(f.services.loaded_paths[11], f.program.path() + "/Temp11.bmp");
}

// Records the size of each temporary file at the moment it is loaded.
class SizeRecordingLoader final : public PictureLoader {
 public:
  // Size and contents have to be taken here, during the load, because the temporary files are gone
  // once LoadThumbnails returns. The null picture handed back ends up as a placeholder in the
  // image list.
  Picture FromFile(const std::string& path) override {
    sizes.push_back(static_cast<int64_t>(fs::file_size(path)));
    contents.push_back(ReadAll(path));
    return {};
  }
  Picture FromMemory(std::span<const uint8_t>) override { return {}; }
  std::vector<int64_t> sizes;
  std::vector<std::string> contents;
};

// A chunk's size counts its 76 header bytes, so the file should hold (size mod 65536) - 76 bytes:
// 4172 - 76 = 4096; 70000 - 65536 = 4464, less 76 = 4388; 65612 - 65536 = 76, less 76 = 0. A size
// of 20 is below the header and gives an empty file, not a negative length.
TEST(Thumbnails, FilesHoldTheDataOfTheLow16BitsOfTheSize) {
  Bytes data_4096(4096);
  Bytes data_big(70000 - 76);
  // The byte patterns change from one position to the next, so a read that starts a few bytes off
  // gives other contents even when the length is right.
  for (size_t i = 0; i < data_big.size(); ++i) data_big[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < data_4096.size(); ++i) data_4096[i] = static_cast<uint8_t>(i);
  const std::vector<Bytes> chunks = {
      fixture::Chunk("BMP_", 1, "", data_4096, 0x0000104C),     // 4172 bytes
      fixture::Chunk("BMP_", 2, "", data_big),                  // 70000: read as 4464
      fixture::Chunk("BMP_", 3, "", Bytes(10, 1), 0x0001004C),  // 65612: read as 76
      fixture::Chunk("BMP_", 4, "", Bytes(10, 1), 20),          // smaller than its header
  };
  // Set up by hand because ReaderFixture comes with its own loader type; the loader is declared
  // first so that it outlives the services that use it.
  testing::TempFolder program, files;
  SizeRecordingLoader loader;
  testing::RecordingServices services(loader);
  services.SetProgramFolder(program.path());
  ParseIFF reader(services);
  reader.iffname = files.Write("o.iff", WithBitmaps(chunks));
  reader.LoadIFF(reader.iffname);
  reader.LoadThumbnails();
  EXPECT_EQ(loader.sizes, (std::vector<int64_t>{4096, 4388, 0, 0}));
  EXPECT_EQ(loader.contents[0], std::string(data_4096.begin(), data_4096.end()));
  EXPECT_EQ(loader.contents[1], std::string(data_big.begin(), data_big.begin() + 4388));
  // Data that is no picture leaves a null placeholder for each entry.
  EXPECT_EQ(services.ImageListCount(), 4);
}

TEST(Thumbnails, LeftoversOfEveryCaseAreRemovedAndOtherFilesKept) {
  ReaderFixture f;
  // Each name starts with temp and ends with .bmp in some mix of cases; what stands between may be
  // a digit, other text or nothing.
  for (const char* name : {"Temp9.bmp", "TEMP3.BMP", "tEmP.bmp", "temp-old.Bmp"}) {
    f.program.Write(name, {1, 2, 3});
  }
  for (const char* name : {"Temp1.bmp.keep", "xtemp1.bmp", "Temp1.bmpx", "notes.txt"}) {
    f.program.Write(name, {1});
  }
  fs::create_directory(f.program.path() + "/Temp7.bmp");  // a folder is never removed
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(2, 0))}));
  // The expected names are in byte order, capitals before small letters. The load's own Temp0.bmp
  // is gone too.
  EXPECT_EQ(f.program.Names(), (std::vector<std::string>{"Temp1.bmp.keep", "Temp1.bmpx",
                                                         "Temp7.bmp", "notes.txt", "xtemp1.bmp"}));
}

TEST(Thumbnails, NoBitmapsOpensNothingAndLeavesLeftoversAlone) {
  ReaderFixture f;
  f.program.Write("Temp0.bmp", {1});
  f.Load(fixture::ObjectFile({{"A", 1, 1, 1, 1, 1}}, {}, {}));
  // The tables of the first load still stand and hold no bitmap entries, so the second call has
  // nothing to fetch from this path. Temp0.bmp survives both calls: leftovers are cleared only
  // when there are bitmaps to load.
  f.reader.iffname = f.files.path() + "/gone.iff";  // would fail if it were opened
  f.reader.LoadThumbnails();
  EXPECT_EQ(f.services.ImageListCount(), 0);
  EXPECT_EQ(f.program.Names(), std::vector<std::string>{"Temp0.bmp"});
}

TEST(Thumbnails, SymbolicLinkAtATemporaryNameIsReplacedNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX symbolic links";
#else
  ReaderFixture f;
  testing::TempFolder elsewhere;
  const std::string target = elsewhere.Write("precious.txt", fixture::TextBytes("keep me"));
  // The first entry's file is named Temp0.bmp, so writing through this link would overwrite the
  // target's text. The second link merely matches the leftover pattern; removing it must not reach
  // into the folder it leads to.
  fs::create_symlink(target, f.program.path() + "/Temp0.bmp");
  fs::create_symlink(elsewhere.path(), f.program.path() + "/temp-dir.bmp");
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(3, 0x123456))}));
  EXPECT_EQ(ReadAll(target), "keep me");
  EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"precious.txt"});
  EXPECT_EQ(f.services.ImageListItem(1).width, 3);
  EXPECT_TRUE(f.program.Names().empty());  // links are removed, never their targets
#endif
}

TEST(Thumbnails, FolderAtATemporaryNameFallsBackToMemory) {
  ReaderFixture f;
  // The folder takes the second entry's name, so that file cannot be written. The first entry
  // still goes through Temp0.bmp: the fallback is decided per entry, which gives one load of each
  // kind.
  fs::create_directory(f.program.path() + "/Temp1.bmp");
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(2, 0xFF)),
                      fixture::Chunk("BMP_", 2, "", Square(5, 0xFF))}));
  ASSERT_EQ(f.services.ImageListCount(), 2);
  EXPECT_EQ(f.services.ImageListItem(2).width, 5);
  EXPECT_EQ(f.loader.file_loads, 1);
  EXPECT_EQ(f.loader.memory_loads, 1);
  EXPECT_EQ(f.program.Names(), std::vector<std::string>{"Temp1.bmp"});
}

TEST(Thumbnails, UnwritableProgramFolderStillGivesEveryPicture) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX folder permissions";
#else
  ReaderFixture f;
  // A read-only folder; root writes through folder permissions, so there the
  // folder is one below a regular file, which no one can write into.
  std::string folder = f.program.path();
  // With "/file" added, the parent of Temp0.bmp is a regular file, so creating the temporary file
  // fails even for root.
  if (geteuid() == 0) {
    f.program.Write("file", {1});
    folder += "/file";
  } else {
    chmod(folder.c_str(), 0555);
  }
  f.services.SetProgramFolder(folder);
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(2, 0xFF)),
                      fixture::Chunk("BMP_", 2, "", fixture::TextBytes("no picture")),
                      fixture::Chunk("BMP_", 3, "", Square(6, 0xFF))}));
  ASSERT_EQ(f.services.ImageListCount(), 3);
  EXPECT_EQ(f.services.ImageListItem(1).width, 2);
  EXPECT_TRUE(f.services.ImageListItem(2).IsNull());
  EXPECT_EQ(f.services.ImageListItem(3).width, 6);
  EXPECT_EQ(f.loader.file_loads, 0);
#endif
}

TEST(Thumbnails, AnotherCopyHoldingTheFolderLeavesItsFilesAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "the folder lock is an advisory POSIX lock";
#else
  ReaderFixture f;
  // The other copy's temporary file, in use while it holds the folder.
  f.program.Write("Temp0.bmp", Square(9, 0xFF0000));
  // The test and the reader share one process, so the lock must also clash between two holders in
  // the same process. It stays held until the test ends, past the load.
  const FolderLock other(f.program.path());
  ASSERT_TRUE(other.held());
  f.Load(WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(3, 0x00FF00))}));
  ASSERT_EQ(f.services.ImageListCount(), 1);
  // Width 3 comes from the object file's own bitmap; 9 would mean that the other copy's Temp0.bmp
  // had been read.
  EXPECT_EQ(f.services.ImageListItem(1).width, 3);
  EXPECT_EQ(f.loader.file_loads, 0);
  EXPECT_EQ(ReadAll(f.program.path() + "/Temp0.bmp").size(), Square(9, 0xFF0000).size());
#endif
}

TEST(Thumbnails, MemoryRouteGivesTheSamePicturesAndLeavesTheFolderAlone) {
  const Bytes file = WithBitmaps({fixture::Chunk("BMP_", 1, "", Square(4, 0xFF0000)),
                                  fixture::Chunk("BMP_", 2, "", fixture::TextBytes("no picture")),
                                  fixture::Chunk("BMP_", 3, "", Square(2, 0x0000FF))});
  ReaderFixture via_files;
  via_files.Load(file);
  ReaderFixture in_memory(ParseIFF::ThumbnailRoute::kMemory);
  // Leftovers that the file route would delete.
  in_memory.program.Write("Temp1.bmp", {1, 2, 3});
  in_memory.program.Write("TEMP9.BMP", {4});
  in_memory.Load(file);

  ASSERT_EQ(in_memory.services.ImageListCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(in_memory.services.ImageListItem(n).width, via_files.services.ImageListItem(n).width);
    EXPECT_EQ(in_memory.services.ImageListItem(n).pixels,
              via_files.services.ImageListItem(n).pixels);
  }
  EXPECT_TRUE(in_memory.services.ImageListItem(2).IsNull());
  EXPECT_EQ(in_memory.loader.file_loads, 0);
  // The count takes in the entry that is no picture: its bytes are offered to the loader too, and
  // the null result becomes its placeholder.
  EXPECT_EQ(in_memory.loader.memory_loads, 3);
  EXPECT_TRUE(in_memory.services.loaded_paths.empty());
  EXPECT_EQ(in_memory.program.Names(), (std::vector<std::string>{"TEMP9.BMP", "Temp1.bmp"}));
  EXPECT_EQ(ReadAll(in_memory.program.path() + "/Temp1.bmp"), "\x01\x02\x03");
}

}  // namespace
}  // namespace vellmora
