// The picture commands called in-process, in both builds (this program also
// runs under Wine): what thumbs and catalogue write for good and rejected
// files, and their exit status and messages when an output cannot be made.
// The pixels of the PNG files are checked by thumbs_tests (Linux).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/png_writer.hpp"
#include "cli/commands.hpp"
#include "cli/object_pictures.hpp"
#include "fixtures/sample_file.hpp"
#include "tests/support/system_reasons.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

struct CommandRun {
  int status = -1;
  std::string out, err;
};

cli::PassOptions Pass(const std::vector<std::string>& paths) {
  cli::PassOptions pass;
  pass.paths = paths;
  pass.jobs = 2;
  pass.quiet = true;
  return pass;
}

CommandRun Thumbs(const std::vector<std::string>& paths, const std::string& out_folder, bool all) {
  std::ostringstream out, err;
  CommandRun run;
  run.status = cli::RunThumbs({Pass(paths), out_folder, all}, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

CommandRun Catalogue(const std::vector<std::string>& paths, const std::string& page) {
  std::ostringstream out, err;
  CommandRun run;
  cli::CatalogueOptions options;
  options.pass = Pass(paths);
  options.out = page;
  run.status = cli::RunCatalogue(options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of the sample and a file that is no object file.
class PictureCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_ = files_.Write("sample.iff", fixture::SampleFile());
    bad_ = files_.Write("bad.iff", fixture::TextBytes("hello"));
  }
  TempFolder files_, outputs_;
  std::string sample_, bad_;
};

TEST_F(PictureCommands, ThumbsWritesThePictureEachObjectShowsAndNamesTheRejectedFile) {
  const std::string out = outputs_.path() + "/thumbs";  // made by the command
  // Files named directly: their messages name them as given.
  const CommandRun run = Thumbs({sample_, bad_}, out, false);
  EXPECT_EQ(run.status, 1);  // bad.iff is rejected
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, bad_ + ": Not a Valid IFF\n");

  // Each object that shows a picture gets that picture's PNG file, by its index.
  const ObjectFile model = cli::ReadObjectPictures(sample_);
  std::vector<std::string> expected;
  for (const ObjectEntry& object : model.objects) {
    const Picture* shown = model.Shown(object);
    if (shown == nullptr) continue;
    const std::string name = std::to_string(object.index) + ".png";
    expected.push_back(name);
    EXPECT_EQ(testing::ReadAll(out + "/sample/" + name), Bytes(EncodePng(*shown))) << name;
  }
  ASSERT_FALSE(expected.empty());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(out + "/sample"), expected);
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"sample"});  // none for bad.iff

  // --all adds every bitmap entry that decodes; a file of good files only is done.
  const CommandRun all = Thumbs({sample_}, out, true);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err, "");
  for (size_t k = 0; k < model.pictures.size(); ++k) {
    const std::string name = out + "/sample/bitmap-" + std::to_string(k) + ".png";
    EXPECT_EQ(fs::exists(name), !model.pictures[k].IsNull()) << name;
  }
}

TEST_F(PictureCommands, CatalogueWritesOnePageWithTheObjectsAndTheFilesNotShown) {
  const std::string page = outputs_.path() + "/catalogue.html";
  const CommandRun run = Catalogue({files_.path()}, page);
  EXPECT_EQ(run.status, 1);  // bad.iff is rejected
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::string html = testing::ReadAll(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 80);
  for (const ObjectEntry& object : cli::ReadObjectPictures(sample_).objects) {
    EXPECT_NE(html.find(object.name), std::string::npos) << object.name;
  }
  EXPECT_NE(html.find("\"reason\":\"Not a Valid IFF\""), std::string::npos);

  EXPECT_EQ(Catalogue({sample_}, page).status, 0);
}

// Each command's failures: a PATH that does not exist is a usage error with
// nothing written; an output that cannot be made is a failed write, with the
// files layer's message.
TEST_F(PictureCommands, MissingInputsAndOutputsThatCannotBeMade) {
  const std::string missing = files_.path() + "/missing.iff";
  const std::string thumbs_out = outputs_.path() + "/thumbs";
  const std::string page = outputs_.path() + "/page.html";
  const CommandRun no_input = Thumbs({missing}, thumbs_out, false);
  EXPECT_EQ(no_input.status, 2);
  EXPECT_EQ(no_input.err, "vellmora thumbs: " + missing + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(thumbs_out));
  const CommandRun no_page_input = Catalogue({missing}, page);
  EXPECT_EQ(no_page_input.status, 2);
  EXPECT_EQ(no_page_input.err, "vellmora catalogue: " + missing + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(page));

  // An output folder that is a file.
  const std::string file = outputs_.Write("file", fixture::TextBytes("keep me"));
  const CommandRun on_file = Thumbs({sample_}, file, false);
  EXPECT_EQ(on_file.status, 1);
#ifdef _WIN32
  EXPECT_EQ(on_file.err, "vellmora thumbs: " + file + " is not a folder\n");
#else
  EXPECT_EQ(on_file.err, "vellmora thumbs: cannot open the folder " + file + ": " +
                             std::generic_category().message(ENOTDIR) + "\n");
#endif
  EXPECT_EQ(testing::ReadAll(file), "keep me");

  // A page in a folder that does not exist.
  const std::string nowhere = outputs_.path() + "/nowhere";
  const CommandRun no_folder = Catalogue({sample_}, nowhere + "/page.html");
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_EQ(no_folder.err, "vellmora catalogue: cannot open the folder " + nowhere + ": " +
                               testing::MissingFileReason() + "\n");
  EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
}  // namespace vellmora
