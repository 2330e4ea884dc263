// The temporary thumbnail files never write through to another file: a hard
// link standing at a temporary name shares its bytes with a file of another
// name (perhaps one of the program folder's own files, which do not match
// temp*.bmp), so it is replaced, not truncated and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "fixtures/fixture_builder.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::hostile {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;

struct LinkCase {
  const char* name;
  bool linked_file_in_program_folder;
};

std::ostream& operator<<(std::ostream& out, const LinkCase& c) {
  return out << c.name;
}

class HardLinkAtATemporaryName : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HardLinkAtATemporaryName, IsReplacedAndTheOtherNameKeepsItsBytes) {
  testing::TempFolder program, elsewhere, files;
  const testing::TempFolder& home = GetParam().linked_file_in_program_folder ? program : elsewhere;
  const std::string precious = home.Write("settings.ini", fixture::TextBytes("keep me"));
  std::error_code ec;
  fs::create_hard_link(precious, program.path() + "/Temp0.bmp", ec);
  if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();

  testing::FixtureBitmapLoader loader;
  testing::RecordingServices services(loader);
  services.SetProgramFolder(program.path());
  ParseIFF reader(services);
  const fixture::Bytes bitmap = fixture::Bitmap(3, 3, [](int, int) { return 0x123456u; });
  reader.iffname = files.Write("object.iff", fixture::ObjectFile({}, {}, {{1, bitmap}}));
  reader.LoadIFF(reader.iffname);
  reader.LoadThumbnails();

  EXPECT_EQ(ReadAll(precious), "keep me");
  ASSERT_EQ(services.ImageListCount(), 1);
  EXPECT_EQ(services.ImageListItem(1).width, 3);
  EXPECT_FALSE(fs::exists(program.path() + "/Temp0.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HardLinkAtATemporaryName,
                         ::testing::Values(LinkCase{"ToAFileOfTheProgramFolder", true},
                                           LinkCase{"ToAFileElsewhere", false}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vellmora::hostile
