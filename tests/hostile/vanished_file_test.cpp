// A file that disappears or changes between the load and a selection, or that
// cannot be opened at all: a message or empty fields, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/fixture_builder.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/system_reasons.hpp"
#include "tests/support/temp_folder.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellmora::hostile {
namespace {

namespace fs = std::filesystem;

fixture::Bytes Square(int size, uint32_t color) {
  return fixture::Bitmap(size, size, [=](int, int) { return color; });
}

// Two objects, each with its catalogue text and thumbnail.
fixture::Bytes TwoObjects(int16_t second_price, const std::string& second_name) {
  return fixture::ObjectFile(
      {{"Chair", 128, 120, 8, 1, 10}, {"Table", 129, second_price, 32, 2, 11}},
      {{10, "Chair", "Sits one."}, {11, second_name, "Seats four."}},
      {{10, Square(4, 0xFF0000)}, {11, Square(6, 0x00FF00)}});
}

// What happens to the file at `path` while the viewer has it loaded.
using Change = std::function<void(const std::string& path)>;

void Remove(const std::string& path) {
  fs::remove(path);
}
void PutFolder(const std::string& path) {
  fs::remove(path);
  fs::create_directory(path);
}
#ifndef _WIN32
void PutFifo(const std::string& path) {
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}
#endif
void CutTo(const std::string& path, uintmax_t size) {
  fs::resize_file(path, size);
}
void Rewrite(const std::string& path) {
  ASSERT_TRUE(fixture::WriteFile(path, TwoObjects(999, "Changed")));
}

// The viewer's reading module and service layer around one object file.
struct Viewer {
  Viewer() : services(loader), reader(services) {
    services.SetProgramFolder(program.path());
    services.on_select = [this](int s) { ShowObject(reader, services, s); };
    path = files.Write("object.iff", TwoObjects(450, "Table"));
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : services.messages()) texts.push_back(m.text);
    return texts;
  }
  void ExpectDetailsEmpty() const {
    EXPECT_EQ(services.DetailsShown().price, "");
    EXPECT_EQ(services.DetailsShown().room, "");
    EXPECT_EQ(services.DetailsShown().type, "");
    EXPECT_EQ(services.DetailsShown().caption, "Description:");
    EXPECT_EQ(services.DetailsShown().description, "");
    EXPECT_EQ(services.Picture1(), -1);
  }

  testing::TempFolder program, files;
  testing::FixtureBitmapLoader loader;
  testing::RecordingServices services;
  ParseIFF reader;
  std::string path;
};

struct GoneCase {
  const char* name;
  Change change;
  std::string reason;  // the system's reason in the message
};

std::ostream& operator<<(std::ostream& out, const GoneCase& c) {
  return out << c.name;
}

// The ways a file can stop being a readable file at its path, with the
// system's reason that the message gives.
std::vector<GoneCase> Vanishings() {
  std::vector<GoneCase> cases = {{"Removed", Remove, testing::MissingFileReason()},
                                 {"ReplacedByAFolder", PutFolder, testing::FolderReason()}};
#ifndef _WIN32
  cases.push_back({"ReplacedByAFifo", PutFifo, "Not a regular file"});
#endif
  return cases;
}

class GoneBeforeASelection : public ::testing::TestWithParam<GoneCase> {};

TEST_P(GoneBeforeASelection, ShowsOneMessageAndEmptyDetails) {
  Viewer v;
  ASSERT_TRUE(OpenObjectFile(v.reader, v.services, v.path));
  GetParam().change(v.path);
  v.services.ListSelect(1);
  EXPECT_EQ(v.MessageTexts(),
            std::vector<std::string>{"Cannot open " + v.path + ": " + GetParam().reason});
  v.ExpectDetailsEmpty();
  // The list and the pictures of the load stay; the next selection tries again.
  EXPECT_EQ(v.services.ListCount(), 2);
  EXPECT_EQ(v.services.ImageListCount(), 2);
  v.services.ListSelect(0);
  EXPECT_EQ(v.MessageTexts().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoneBeforeASelection, ::testing::ValuesIn(Vanishings()),
                         ::testing::PrintToStringParamName());

TEST(GoneBeforeASelection, UnreadableFileShowsTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX permissions";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Viewer v;
  ASSERT_TRUE(OpenObjectFile(v.reader, v.services, v.path));
  fs::permissions(v.path, fs::perms::none);
  v.services.ListSelect(1);
  EXPECT_EQ(v.MessageTexts(),
            std::vector<std::string>{"Cannot open " + v.path + ": Permission denied"});
  v.ExpectDetailsEmpty();
#endif
}

struct ChangedCase {
  const char* name;
  Change change;
  // What the details show for the second object after the change.
  const char* price;
  const char* room;
  const char* frame;
  const char* desc;
};

std::ostream& operator<<(std::ostream& out, const ChangedCase& c) {
  return out << c.name;
}

class ChangedBeforeASelection : public ::testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedBeforeASelection, ShowsWhatTheFileHoldsNowWithoutAMessage) {
  Viewer v;
  ASSERT_TRUE(OpenObjectFile(v.reader, v.services, v.path));
  GetParam().change(v.path);
  v.services.ListSelect(1);
  EXPECT_EQ(v.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(v.services.DetailsShown().price, GetParam().price);
  EXPECT_EQ(v.services.DetailsShown().room, GetParam().room);
  EXPECT_EQ(v.services.DetailsShown().caption, GetParam().frame);
  EXPECT_EQ(v.services.DetailsShown().description, GetParam().desc);
  // The thumbnail comes from the image list of the load.
  EXPECT_GE(v.services.Picture1(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBeforeASelection,
    ::testing::Values(ChangedCase{"Rewritten", Rewrite, "999", "Dining Room",
                                  "Description: Changed", "Seats four."},
                      // Bytes past the end read as 0: price 0, room "Not Listed", and a
                      // catalogue chunk that is gone gives empty texts.
                      ChangedCase{"CutToItsHeader", [](const std::string& p) { CutTo(p, 64); }, "0",
                                  "Not Listed", "Description: ", ""},
                      ChangedCase{"Emptied", [](const std::string& p) { CutTo(p, 0); }, "0",
                                  "Not Listed", "Description: ", ""}),
    ::testing::PrintToStringParamName());

class GoneBeforeTheThumbnails : public ::testing::TestWithParam<GoneCase> {};

// The file goes between LoadIFF and LoadThumbnails: every bitmap entry still
// gets its (empty) image-list item, so the thumbnail numbers line up, and no
// temporary file is left.
TEST_P(GoneBeforeTheThumbnails, KeepsOneEmptyPicturePerBitmapEntry) {
  Viewer v;
  v.reader.iffname = v.path;
  v.reader.LoadIFF(v.path);
  ASSERT_EQ(v.reader.BitmapCount, 2);
  GetParam().change(v.path);
  v.services.ImageListClear();
  v.reader.LoadThumbnails();
  ASSERT_EQ(v.services.ImageListCount(), 2);
  EXPECT_TRUE(v.services.ImageListItem(1).IsNull());
  EXPECT_TRUE(v.services.ImageListItem(2).IsNull());
  EXPECT_EQ(v.program.Names(), std::vector<std::string>{});
  EXPECT_EQ(v.MessageTexts(), std::vector<std::string>{});
}

// Cut before the bitmaps, the file's bitmap entries read as empty chunks.
std::vector<GoneCase> VanishingsAndCut() {
  std::vector<GoneCase> cases = Vanishings();
  cases.push_back({"CutBeforeTheBitmaps", [](const std::string& p) { CutTo(p, 64); }, ""});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoneBeforeTheThumbnails, ::testing::ValuesIn(VanishingsAndCut()),
                         ::testing::PrintToStringParamName());

class CannotBeOpened : public ::testing::TestWithParam<GoneCase> {};

// The open command on a path that is no readable file: one message with the
// reason, nothing listed, nothing on show, and the list frame back to its
// opening caption rather than the count of the file before.
TEST_P(CannotBeOpened, ReportsTheReasonAndListsNothing) {
  Viewer v;
  ASSERT_TRUE(OpenObjectFile(v.reader, v.services, v.path));
  ASSERT_NE(v.services.ObjectCountShown(), kObjectListCaption);
  const std::string other = v.files.path() + "/other.iff";
  fixture::WriteFile(other, {1});
  GetParam().change(other);
  EXPECT_FALSE(OpenObjectFile(v.reader, v.services, other));
  EXPECT_EQ(v.MessageTexts(),
            std::vector<std::string>{"Cannot open " + other + ": " + GetParam().reason});
  EXPECT_EQ(v.services.ListCount(), 0);
  EXPECT_EQ(v.services.ImageListCount(), 0);
  EXPECT_EQ(v.services.ObjectCountShown(), kObjectListCaption);
  v.ExpectDetailsEmpty();
}

INSTANTIATE_TEST_SUITE_P(Cases, CannotBeOpened, ::testing::ValuesIn(Vanishings()),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vellmora::hostile
