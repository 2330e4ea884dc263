// End-to-end runs of `vellmora thumbs`: the PNG files it writes hold exactly
// the pixels of the fixtures' bitmaps, under the names and rules of the
// command, and nothing is written outside the output folder, even by a
// folder swapped for a link while the command runs; on a full disk, the
// picture commands leave no broken output and keep a page written before.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "fixtures/sample_file.hpp"
#include "reader/object_list.hpp"
#include "tests/cli/tool_run.hpp"
#include "tests/support/small_tmpfs.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using fixture::Rows;
using testing::TempFolder;

using Color = std::function<uint32_t(int, int)>;  // 0xRRGGBB at x, y from the top

// One kind of bitmap file, and the colours its pixels should decode to.
struct BitmapKind {
  const char* name;
  int width, height;
  fixture::Bytes file;
  Color color;
};

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0033, 0x33CC66, 0x2040FF, 0xFFFFFF};

uint8_t PaletteIndex(int x, int y) {
  return static_cast<uint8_t>((x / 3 + y * 2) % kPalette.size());
}

uint32_t Gradient(int x, int y) {
  return static_cast<uint32_t>(x * 9) << 16 | static_cast<uint32_t>(y * 13) << 8 | 0x5A;
}

BitmapKind Paletted(const char* name, Rows rows) {
  // 13 pixels a row: rows padded to 16 bytes in uncompressed files.
  return {name, 13, 7, fixture::PalettedBitmap(13, 7, kPalette, PaletteIndex, rows),
          [](int x, int y) { return kPalette[PaletteIndex(x, y)]; }};
}

// The bitmap kinds, one bitmap entry each, in this order.
std::vector<BitmapKind> Kinds() {
  return {
      {"24-bit bottom-up", 11, 6, fixture::Bitmap(11, 6, Gradient), Gradient},
      {"24-bit top-down", 11, 6, fixture::Bitmap(11, 6, Gradient, Rows::kTopDown), Gradient},
      Paletted("8-bit bottom-up", Rows::kBottomUp),
      Paletted("8-bit top-down", Rows::kTopDown),
      Paletted("8-bit run-length", Rows::kRunLength),
  };
}

// An object per bitmap, linked to it by catalogue id, and one object without
// a thumbnail at the end.
fixture::Bytes KindsFile() {
  std::vector<fixture::ObjectItem> objects;
  std::vector<fixture::BitmapItem> bitmaps;
  const std::vector<BitmapKind> kinds = Kinds();
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto id = static_cast<int16_t>(100 + k);
    objects.push_back({kinds[k].name, id, 10, 1, 1, id});
    bitmaps.push_back({id, kinds[k].file});
  }
  objects.push_back({"No thumbnail", 99, 1, 1, 1, 999});
  return fixture::ObjectFile(objects, {}, bitmaps);
}

// Checks the PNG file at `path` against `kind`, pixel by pixel.
void ExpectPixels(const std::string& path, const BitmapKind& kind) {
  SCOPED_TRACE(path + " as " + kind.name);
  QImage image(QString::fromStdString(path), "PNG");
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), kind.width);
  ASSERT_EQ(image.height(), kind.height);
  image = image.convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  for (int y = 0; y < kind.height; ++y) {
    for (int x = 0; x < kind.width; ++x) {
      const uint32_t expected = 0xFF000000u | kind.color(x, y);
      if (image.pixel(x, y) != expected && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.pixel(x, y)
                      << " instead of " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ThumbsCommand : public ::testing::Test {
 protected:
  testing::ToolRun Thumbs(const std::string& args) {
    return testing::RunTool(VELLMORA_TOOL, "thumbs " + args + " --out '" + out_ + "'",
                            scratch_.path());
  }

  TempFolder files_, target_, scratch_;
  const std::string out_ = target_.path() + "/out";
};

TEST_F(ThumbsCommand, WritesExactlyTheDecodedPixelsOfEveryKindOfBitmap) {
  files_.Write("kinds.iff", KindsFile());
  const testing::ToolRun run = Thumbs("'" + files_.path() + "' --all");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<BitmapKind> kinds = Kinds();
  const int count = static_cast<int>(kinds.size());
  const std::string folder = out_ + "/kinds";
  EXPECT_EQ(NamesIn(out_), std::vector<std::string>{"kinds"});
  // Every bitmap entry, and per object the picture the viewer shows for it:
  // object k shows picture number n of the rule, bitmap n - 1. The object
  // without a thumbnail has no file.
  std::vector<std::string> expected_names;
  for (int k = 0; k < count; ++k) {
    ExpectPixels(folder + "/bitmap-" + std::to_string(k) + ".png", kinds[k]);
    const int shown = ThumbnailPictureNumber(k, count) - 1;
    ExpectPixels(folder + "/" + std::to_string(k) + ".png", kinds[shown]);
    expected_names.push_back(std::to_string(k) + ".png");
    expected_names.push_back("bitmap-" + std::to_string(k) + ".png");
  }
  std::sort(expected_names.begin(), expected_names.end());
  EXPECT_EQ(NamesIn(folder), expected_names);
}

TEST_F(ThumbsCommand, WithoutAllOnlyThePicturesShownAndNoFolderForFilesWithout) {
  files_.Write("sample.iff", fixture::SampleFile());
  files_.Write("bare.iff", fixture::ObjectFile({{"Nothing", 1, 1, 1, 1, 5}}, {}, {}));
  const testing::ToolRun run = Thumbs("'" + files_.path() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(NamesIn(out_), std::vector<std::string>{"sample"});
  // The sample's fourth object shows the no-thumbnail sign.
  EXPECT_EQ(NamesIn(out_ + "/sample"), (std::vector<std::string>{"0.png", "1.png", "2.png"}));
}

TEST_F(ThumbsCommand, FilesSharingAStemGetTildeNumbersInPathOrder) {
  fs::create_directories(files_.path() + "/a");
  fs::create_directories(files_.path() + "/b");
  files_.Write("b/chair.iff", fixture::SampleFile());
  files_.Write("a/Chair.IFF", KindsFile());
  files_.Write("chair.iff", KindsFile());
  // A stem that would leave the folder: the file "..iff" has the stem ".".
  files_.Write("..iff", fixture::SampleFile());
  const testing::ToolRun run = Thumbs("'" + files_.path() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // Path order: "..iff", "a/Chair.IFF", "b/chair.iff", "chair.iff".
  EXPECT_EQ(NamesIn(out_), (std::vector<std::string>{"Chair", "_", "chair~2", "chair~3"}));
  EXPECT_EQ(NamesIn(out_ + "/chair~2"), (std::vector<std::string>{"0.png", "1.png", "2.png"}));
  EXPECT_EQ(NamesIn(out_ + "/Chair").size(), 5u);
  EXPECT_EQ(NamesIn(target_.path()), std::vector<std::string>{"out"});
}

TEST_F(ThumbsCommand, LinksAtOutputNamesAreReplacedNeverFollowed) {
  TempFolder elsewhere;
  const std::string victim = elsewhere.Write("victim.png", fixture::TextBytes("keep me"));
  fs::create_directories(out_ + "/kinds");
  fs::create_symlink(victim, out_ + "/kinds/0.png");
  fs::create_directory_symlink(elsewhere.path(), out_ + "/sample");
  files_.Write("kinds.iff", KindsFile());
  files_.Write("sample.iff", fixture::SampleFile());

  const testing::ToolRun run = Thumbs("'" + files_.path() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::ReadAll(victim), "keep me");
  EXPECT_EQ(NamesIn(elsewhere.path()), std::vector<std::string>{"victim.png"});
  EXPECT_FALSE(fs::is_symlink(out_ + "/kinds/0.png"));
  ExpectPixels(out_ + "/kinds/0.png", Kinds()[ThumbnailPictureNumber(0, 5) - 1]);
  EXPECT_FALSE(fs::is_symlink(out_ + "/sample"));
  EXPECT_EQ(NamesIn(out_ + "/sample").size(), 3u);
}

// Picture files of other formats, whole and damaged, that QtGui's readers
// report on stderr when they decode them.
std::vector<fixture::Bytes> HostilePictures() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(0xFF336699u);
  std::vector<fixture::Bytes> out;
  for (const char* format : {"PNG", "JPG", "GIF", "PPM", "XPM"}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    fixture::Bytes whole(bytes.begin(), bytes.end());
    out.push_back(whole);
    // Cut short, and with a flipped byte in its header.
    out.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    if (whole.size() > 20) whole[18] ^= 0x5A;
    out.push_back(whole);
  }
  return out;
}

// --quiet, and stderr that is no terminal, leave stderr empty whatever the
// pictures hold: no decoder's message reaches it.
TEST_F(ThumbsCommand, QuietLeavesStderrEmptyOnHostilePictures) {
  std::vector<fixture::ObjectItem> objects;
  std::vector<fixture::BitmapItem> bitmaps;
  const std::vector<fixture::Bytes> pictures = HostilePictures();
  for (size_t k = 0; k < pictures.size(); ++k) {
    const auto id = static_cast<int16_t>(100 + k);
    objects.push_back({"Object " + std::to_string(k), id, 10, 1, 1, id});
    bitmaps.push_back({id, pictures[k]});
  }
  for (int n = 0; n < 4; ++n) {
    files_.Write("hostile-" + std::to_string(n) + ".iff",
                 fixture::ObjectFile(objects, {}, bitmaps));
  }
  const std::string files = testing::Quoted(files_.path());
  const testing::ToolRun thumbs = Thumbs(files + " --all --jobs 2 --quiet");
  EXPECT_EQ(thumbs.status, 0);
  EXPECT_EQ(thumbs.err, "");
  for (const std::string& args :
       {"catalogue " + files + " --jobs 2 --quiet --out " + testing::Quoted(out_ + ".html"),
        "scan " + files + " --jobs 2 --quiet",
        "list " + testing::Quoted(files_.path() + "/hostile-0.iff") + " --json"}) {
    const testing::ToolRun run = testing::RunTool(VELLMORA_TOOL, args, scratch_.path());
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.err, "") << args;
  }
}

TEST_F(ThumbsCommand, RejectedFilesExitOneAndUsageErrorsTwo) {
  files_.Write("sample.iff", fixture::SampleFile());
  const std::string bad = files_.Write("bad.iff", fixture::TextBytes("hello"));
  const testing::ToolRun run = Thumbs("'" + files_.path() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, bad + ": Not a Valid IFF\n");
  EXPECT_EQ(NamesIn(out_), std::vector<std::string>{"sample"});

  EXPECT_EQ(Thumbs("'" + files_.path() + "/missing.iff'").status, 2);
  EXPECT_EQ(testing::RunTool(VELLMORA_TOOL, "thumbs '" + bad + "'", scratch_.path()).status, 2);
}

TEST_F(ThumbsCommand, CatalogueIsTheSameForEveryNumberOfJobs) {
  for (int n = 0; n < 6; ++n) {
    files_.Write("file-" + std::to_string(n) + ".iff", n % 2 ? KindsFile() : fixture::SampleFile());
  }
  files_.Write("broken.iff", fixture::TextBytes("hello"));
  std::string pages[2];
  for (int j = 0; j < 2; ++j) {
    const std::string page = target_.path() + "/page.html";
    const testing::ToolRun run = testing::RunTool(
        VELLMORA_TOOL,
        "catalogue '" + files_.path() + "' --jobs " + (j ? "4" : "1") + " --out '" + page + "'",
        scratch_.path());
    EXPECT_EQ(run.status, 1);  // the broken file
    EXPECT_EQ(run.err, "");    // not a terminal: no progress line
    pages[j] = testing::ReadAll(page);
  }
  EXPECT_GT(pages[0].size(), 1000u);
  EXPECT_EQ(pages[0], pages[1]);
}

// Another process that can write in the output folder keeps swapping each
// file's folder for a link to a folder of its own while the command runs.
// Every picture goes into a folder the command made, none through a link.
TEST_F(ThumbsCommand, FoldersSwappedForLinksWhileRunningGetNothingWrittenThroughThem) {
  constexpr int kFiles = 40;
  for (int n = 0; n < kFiles; ++n) files_.Write("f" + std::to_string(n) + ".iff", KindsFile());
  fs::create_directories(out_);
  TempFolder elsewhere;
  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    for (int n = 0; !done; ++n) {
      const std::string folder = out_ + "/f" + std::to_string(n % kFiles);
      std::error_code ec;
      fs::rename(folder, target_.path() + "/moved-" + std::to_string(n), ec);
      fs::create_directory_symlink(elsewhere.path(), folder, ec);
      if (!ec) ++swaps;
    }
  });
  const testing::ToolRun run = Thumbs("'" + files_.path() + "' --all --jobs 2");
  done = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  // A folder that kept being swapped may be given up, with a message.
  EXPECT_LE(run.status, 1) << run.err;
  EXPECT_TRUE(elsewhere.Names().empty()) << elsewhere.Names().size() << " files written there";
}

// Regular files under `folder` (links not followed), as paths.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path().string());
  }
  return files;
}

// Fills the disk at `folder` until a write fails.
void Fill(const std::string& folder) {
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
}

TEST_F(ThumbsCommand, AFullDiskLeavesNoEmptyOrPartialPictures) {
  testing::SmallTmpfs disk(48 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  for (int n = 0; n < 8; ++n) files_.Write("f" + std::to_string(n) + ".iff", KindsFile());
  const std::string out = disk.path() + "/out";
  const testing::ToolRun run = testing::RunTool(
      VELLMORA_TOOL, "thumbs '" + files_.path() + "' --all --out '" + out + "'", scratch_.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  // The first failed write ends the command, with one message.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  const std::vector<std::string> written = FilesUnder(out);
  EXPECT_FALSE(written.empty());
  for (const std::string& file : written) {
    EXPECT_NE(fs::path(file).filename().string()[0], '.') << file << " left behind";
    EXPECT_FALSE(QImage(QString::fromStdString(file), "PNG").isNull()) << file;
  }
}

TEST_F(ThumbsCommand, CatalogueOnAFullDiskKeepsThePageWrittenBefore) {
  testing::SmallTmpfs disk(512 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string page = disk.path() + "/page.html";
  const std::string one = files_.Write("one.iff", fixture::SampleFile());
  const auto catalogue = [&](const std::string& paths) {
    return testing::RunTool(VELLMORA_TOOL, "catalogue " + paths + " --out '" + page + "'",
                            scratch_.path());
  };
  ASSERT_EQ(catalogue("'" + one + "'").status, 0);
  const std::string good = testing::ReadAll(page);
  ASSERT_NE(good.find("</html>"), std::string::npos);
  Fill(disk.path());
  // A larger page than the one there: more than the space its removal frees.
  for (int n = 0; n < 4; ++n) files_.Write("kinds-" + std::to_string(n) + ".iff", KindsFile());
  const testing::ToolRun run = catalogue("'" + files_.path() + "'");
  EXPECT_EQ(run.status, 1);  // a page that cannot be written
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  EXPECT_TRUE(testing::ReadAll(page) == good) << "the page written before was changed";
  EXPECT_EQ(FilesUnder(disk.path()).size(), 2u);  // the page and the filler
}

// An output folder that refuses every write: one message, whether the folder
// given exists (each file's folder cannot be made) or has to be made, with
// the system's reason for the refusal rather than the missing folder's.
TEST_F(ThumbsCommand, AnOutputFolderThatRefusesWritesEndsTheCommandWithOneMessage) {
  testing::SmallTmpfs disk(64 * 1024, testing::SmallTmpfs::Access::kReadOnly);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  for (int n = 0; n < 8; ++n) files_.Write("f" + std::to_string(n) + ".iff", KindsFile());
  for (const std::string& out : {disk.path(), disk.path() + "/thumbs"}) {
    const testing::ToolRun run = testing::RunTool(
        VELLMORA_TOOL, "thumbs '" + files_.path() + "' --out '" + out + "'", scratch_.path());
    EXPECT_EQ(run.status, 1) << out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("Read-only file system"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vellmora
