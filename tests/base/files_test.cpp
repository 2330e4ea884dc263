// The bounded file reader and the file helpers of the service layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/file_reader.hpp"
#include "base/temp_files.hpp"
#include "base/whole_file.hpp"
#include "tests/support/deadline.hpp"
#include "tests/support/system_reasons.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

using testing::TempFolder;

// The same reads from the file on disk and from its bytes already in memory.
class FileReaderSource : public ::testing::TestWithParam<bool> {};

TEST_P(FileReaderSource, ReadsInsideTheFileAndZeroOutside) {
  TempFolder dir;
  fixture::Bytes bytes(FileReader::kBlockSize + 10);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
  const std::string path = dir.Write("f", bytes);
  FileReader file;
  std::string error;
  if (GetParam()) {
    file.OpenBytes(bytes);
  } else {
    ASSERT_TRUE(file.Open(path, error)) << error;
  }
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), static_cast<int64_t>(bytes.size()));
  const int64_t edge = FileReader::kBlockSize;
  EXPECT_EQ(file.Byte(edge - 1), bytes[edge - 1]);
  EXPECT_EQ(file.Byte(edge), bytes[edge]);
  EXPECT_EQ(file.Byte(-1), 0);
  EXPECT_EQ(file.Byte(file.Size()), 0);
  EXPECT_EQ(file.Byte(INT64_MAX), 0);
  // A value that straddles a block boundary, and one that straddles the end.
  EXPECT_EQ(static_cast<uint32_t>(file.Int32(edge - 2)),
            static_cast<uint32_t>(bytes[edge - 2] | bytes[edge - 1] << 8 | bytes[edge] << 16 |
                                  bytes[edge + 1] << 24));
  EXPECT_EQ(file.Int16(file.Size() - 1), bytes.back());
  EXPECT_EQ(file.Bytes(file.Size() - 3, 10), fixture::Bytes(bytes.end() - 3, bytes.end()));
  EXPECT_EQ(file.Bytes(-2, 4), fixture::Bytes(bytes.begin(), bytes.begin() + 2));
  EXPECT_TRUE(file.Bytes(INT64_MAX - 1, INT64_MAX).empty());
  EXPECT_EQ(file.FindFirst(0, [](uint8_t b) { return b == 0; }), file.Size());
  EXPECT_EQ(file.FindFirst(5, [](uint8_t b) { return b == 3; }), 253);
  EXPECT_EQ(file.FindFirst(
                5, [](uint8_t b) { return b == 3; }, 100),
            100);
}

INSTANTIATE_TEST_SUITE_P(, FileReaderSource, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InMemory" : "OnDisk"; });

TEST(FileReader, ClosedMemoryReaderReadsNothing) {
  const fixture::Bytes bytes = {1, 2, 3};
  FileReader file;
  file.OpenBytes(bytes);
  EXPECT_EQ(file.Byte(2), 3);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.Byte(0), 0);
}

TEST(FileReader, RefusesWhatIsNotARegularFile) {
  TempFolder dir;
  FileReader file;
  std::string error;
  EXPECT_FALSE(file.Open(dir.path() + "/missing", error));
  EXPECT_EQ(error, testing::MissingFileReason());
  EXPECT_FALSE(file.Open(dir.path(), error));
  EXPECT_EQ(error, testing::FolderReason());
  EXPECT_FALSE(file.Open("/dev/null", error));
  EXPECT_EQ(error, "Not a regular file");
}

// A file cut short after it was opened: what it no longer holds reads as
// zeros, at once, not as a read that waits for bytes that never come.
// A whole file read into memory up to the caller's cap, or the reason why
// not, by either form of its name.
template <class Path>
void ExpectWholeFileReads(const Path& path, const Path& missing, const fixture::Bytes& bytes) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  const struct {
    const Path& path;
    int64_t cap;
    bool read;
    std::string error;
  } cases[] = {
      {path, size, true, ""},
      {path, size - 1, false, "File too large"},
      {missing, size, false, testing::MissingFileReason()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cap " + std::to_string(c.cap));
    std::vector<uint8_t> read = {9};
    std::string error;
    EXPECT_EQ(ReadWholeFile(c.path, c.cap, read, error), c.read);
    EXPECT_EQ(read, c.read ? bytes : fixture::Bytes());
    if (!c.read) {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(ReadWholeFile, ReadsUpToTheCap) {
  TempFolder dir;
  const fixture::Bytes bytes = {'I', 'F', 'F', 0, 255};
  ExpectWholeFileReads(dir.Write("object.iff", bytes), dir.path() + "/missing.iff", bytes);
}

#ifdef _WIN32
// A file whose name the ANSI code page cannot hold ("家具.iff") reads by the
// wide form of its name.
TEST(ReadWholeFile, ReadsByAWideNameOutsideTheCodePage) {
  TempFolder dir;
  const std::filesystem::path folder(dir.path());
  const std::wstring path = (folder / L"\u5BB6\u5177.iff").wstring();
  const fixture::Bytes bytes = {'I', 'F', 'F', 0, 255};
  std::FILE* out = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  ExpectWholeFileReads(path, (folder / L"\u5BB6.iff").wstring(), bytes);
}
#endif

TEST(FileReader, AFileCutShortAfterOpeningReadsZerosPastItsNewEnd) {
  TempFolder dir;
  const fixture::Bytes bytes(3 * FileReader::kBlockSize, 7);
  const std::string path = dir.Write("f", bytes);
  FileReader file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  std::error_code ec;
  std::filesystem::resize_file(path, 10, ec);
  if (ec) GTEST_SKIP() << "an open file cannot be cut here: " << ec.message();
  testing::WithinDeadline("reading a file cut short", std::chrono::seconds(20), [&] {
    EXPECT_EQ(file.Byte(9), 7);
    EXPECT_EQ(file.Byte(10), 0);
    EXPECT_EQ(file.Byte(2 * FileReader::kBlockSize + 5), 0);
    EXPECT_EQ(file.Bytes(5, 10), fixture::Bytes(5, 7));  // what the file still holds
    EXPECT_TRUE(file.Bytes(FileReader::kBlockSize - 2, 4).empty());
  });
}

TEST(WriteNewFile, WritesReplacesAndNeverFollowsLinks) {
  TempFolder dir;
  const std::string path = dir.path() + "/out";
  ASSERT_TRUE(WriteNewFile(path, fixture::Bytes{1, 2, 3}));
  ASSERT_TRUE(WriteNewFile(path, fixture::Bytes{9}));
  FileReader file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error));
  EXPECT_EQ(file.Bytes(0, 10), fixture::Bytes{9});
  file.Close();

#ifndef _WIN32  // POSIX symbolic links; Wine cannot make them
  // A dangling link would otherwise create its target.
  const std::string target = dir.path() + "/target";
  std::filesystem::create_symlink(target, dir.path() + "/link");
  EXPECT_TRUE(WriteNewFile(dir.path() + "/link", fixture::Bytes{5}));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/link"));
#endif

  std::filesystem::create_directory(dir.path() + "/folder");
  EXPECT_FALSE(WriteNewFile(dir.path() + "/folder", fixture::Bytes{5}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/folder"));
}

// Pieces are written in order, whole: more pieces than one gathered write
// takes, empty pieces among them and at the ends.
TEST(WriteNewFile, WritesPiecesInOrder) {
  TempFolder dir;
  const std::string path = dir.path() + "/pieces";
  std::vector<fixture::Bytes> storage;
  fixture::Bytes expected;
  for (int i = 0; i < 3000; ++i) {
    fixture::Bytes piece(static_cast<size_t>(i % 7), static_cast<uint8_t>(i));  // every 7th empty
    expected.insert(expected.end(), piece.begin(), piece.end());
    storage.push_back(std::move(piece));
  }
  storage.emplace_back();  // an empty last piece
  std::vector<std::span<const uint8_t>> pieces(storage.begin(), storage.end());
  ASSERT_TRUE(WriteNewFile(path, pieces));
  FileReader file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error));
  EXPECT_EQ(file.Size(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(file.Bytes(0, static_cast<int64_t>(expected.size())), expected);
}

#ifdef __linux__
// A descriptor left open per file written would make the viewer or a pass
// over a thousand files fail part-way.
TEST(WriteNewFile, LeavesNoDescriptorOpen) {
  TempFolder dir;
  const auto open_descriptors = [] {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(fds, std::filesystem::directory_iterator());
  };
  const auto before = open_descriptors();
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(WriteNewFile(dir.path() + "/f" + std::to_string(i % 10), fixture::Bytes{1}));
  }
  EXPECT_EQ(open_descriptors(), before);
}
#endif

}  // namespace
}  // namespace vellmora
