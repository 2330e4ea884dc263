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
  if (GetParam()) {
    file.OpenBytes(bytes);
  } else {
    const OutcomeRecord opened = file.Open(path);
    ASSERT_TRUE(opened.ok()) << OutcomeText(opened);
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
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.path() + "/missing", testing::MissingFileReason()},
      {dir.path(), testing::FolderReason()},
      {"/dev/null", "Not a regular file"},
  };
  for (const auto& c : cases) {
    FileReader file;
    const OutcomeRecord opened = file.Open(c.path);
    EXPECT_EQ(opened.outcome, Outcome::kCannotOpen) << c.path;
    EXPECT_EQ(opened.path, c.path);
    EXPECT_EQ(opened.reason, c.reason);
    EXPECT_FALSE(file.IsOpen());
  }
}

// A whole file read into memory up to the caller's cap, or the reason why
// not, by either form of its name.
template <class Path>
void ExpectWholeFileReads(const Path& path, const Path& missing, const fixture::Bytes& bytes) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  const struct {
    const Path& path;
    int64_t cap;
    Outcome outcome;
    std::string reason;
  } cases[] = {
      {path, size, Outcome::kOk, ""},
      {path, size - 1, Outcome::kTooLarge, "File too large"},
      {missing, size, Outcome::kCannotOpen, testing::MissingFileReason()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cap " + std::to_string(c.cap));
    std::vector<uint8_t> read = {9};
    const OutcomeRecord outcome = ReadWholeFile(c.path, c.cap, read);
    EXPECT_EQ(outcome.outcome, c.outcome);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(read, c.outcome == Outcome::kOk ? bytes : fixture::Bytes());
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

// A file cut short after it was opened: what it no longer holds reads as
// zeros, at once, not as a read that waits for bytes that never come.
TEST(FileReader, AFileCutShortAfterOpeningReadsZerosPastItsNewEnd) {
  TempFolder dir;
  const fixture::Bytes bytes(3 * FileReader::kBlockSize, 7);
  const std::string path = dir.Write("f", bytes);
  FileReader file;
  ASSERT_TRUE(file.Open(path).ok());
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
  ASSERT_TRUE(WriteNewFile(path, fixture::Bytes{1, 2, 3}).ok());
  ASSERT_TRUE(WriteNewFile(path, fixture::Bytes{9}).ok());
  FileReader file;
  ASSERT_TRUE(file.Open(path).ok());
  EXPECT_EQ(file.Bytes(0, 10), fixture::Bytes{9});
  file.Close();

#ifndef _WIN32  // POSIX symbolic links; Wine cannot make them
  // A dangling link would otherwise create its target.
  const std::string target = dir.path() + "/target";
  std::filesystem::create_symlink(target, dir.path() + "/link");
  EXPECT_TRUE(WriteNewFile(dir.path() + "/link", fixture::Bytes{5}).ok());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/link"));
#endif

  // A folder at the name is refused, with the path and the system's reason.
  const std::string folder = dir.path() + "/folder";
  std::filesystem::create_directory(folder);
  const OutcomeRecord refused = WriteNewFile(folder, fixture::Bytes{5});
  EXPECT_EQ(refused.outcome, Outcome::kCannotWrite);
  EXPECT_EQ(refused.path, folder);
  EXPECT_FALSE(refused.reason.empty());
  EXPECT_EQ(OutcomeText(refused), "cannot write " + folder + ": " + refused.reason);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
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
  ASSERT_TRUE(WriteNewFile(path, pieces).ok());
  FileReader file;
  ASSERT_TRUE(file.Open(path).ok());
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
    ASSERT_TRUE(WriteNewFile(dir.path() + "/f" + std::to_string(i % 10), fixture::Bytes{1}).ok());
  }
  EXPECT_EQ(open_descriptors(), before);
}
#endif

}  // namespace
}  // namespace vellmora
