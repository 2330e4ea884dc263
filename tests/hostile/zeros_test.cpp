// A large file that is no object file is rejected after its first bytes: the
// open command on a 1 GB file reads one block of it, not the gigabyte. The
// files are sparse, so they take no room on disk, and the bytes read are
// counted by the kernel (Linux: rchar of /proc/self/io).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "base/file_reader.hpp"
#include "fixtures/fixture_builder.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora::hostile {
namespace {

constexpr int64_t kGigabyte = int64_t{1} << 30;

// The bytes this process has read from files so far, or nothing where the
// kernel does not count them.
std::optional<int64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

struct SparseCase {
  const char* name;
  fixture::Bytes head;  // written at offset 0; the rest of the gigabyte is zeros
  Outcome outcome;
  int blocks;  // the most FileReader blocks the open may read
};

std::ostream& operator<<(std::ostream& out, const SparseCase& c) {
  return out << c.name;
}

fixture::Bytes Header(uint32_t map_offset) {
  fixture::IffFile file;
  file.SetMapOffset(map_offset);
  return file.bytes();
}

// A header and a map right after it that lists no type; the file goes on
// with zeros.
fixture::Bytes HeaderAndEmptyMap() {
  fixture::IffFile file;
  file.AddMap({});
  return file.bytes();
}

class LargeFileOfZeros : public ::testing::TestWithParam<SparseCase> {};

TEST_P(LargeFileOfZeros, IsJudgedByItsFirstBlocks) {
  const auto before_setup = BytesReadSoFar();
  if (!before_setup) GTEST_SKIP() << "the kernel does not count the bytes read";
  testing::TempFolder folder;
  const std::string path = folder.path() + "/zeros.iff";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const fixture::Bytes& head = GetParam().head;
  ASSERT_EQ(::ftruncate(fd, kGigabyte), 0);
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  if (st.st_blocks * 512 > 16 * 1024 * 1024)
    GTEST_SKIP() << "the file system keeps no sparse files";

  NullPictureLoader loader;
  HeadlessServices services(loader);
  services.SetProgramFolder(folder.path());
  ParseIFF reader(services);
  services.on_select = [&](int s) { ShowObject(reader, services, s); };

  const int64_t before = *BytesReadSoFar();
  OpenObjectFile(reader, services, path);
  const int64_t read = *BytesReadSoFar() - before;

  EXPECT_EQ(reader.LoadOutcome.outcome, GetParam().outcome);
  EXPECT_EQ(services.ListCount(), 0);
  // The second look at /proc/self/io counts its own few hundred bytes too.
  EXPECT_LE(read, GetParam().blocks * FileReader::kBlockSize + 4096);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeFileOfZeros,
    ::testing::Values(SparseCase{"OnlyZeros", {}, Outcome::kNotAnIff, 1},
                      SparseCase{"HeaderWithMapOffsetZero", Header(0), Outcome::kNoResourceMap, 1},
                      SparseCase{"MapOffsetInTheMiddle", Header(512u << 20),
                                 Outcome::kNoResourceMap, 2},
                      SparseCase{"EmptyMapThenZeros", HeaderAndEmptyMap(), Outcome::kOk, 1}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vellmora::hostile
