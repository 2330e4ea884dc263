// End-to-end runs of `vellmora scan` over folder trees made by the fixture
// builder: what is found, the order, the formats, the exit status, stderr,
// and that every reading is the one `vellmora list --json` gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/base64.hpp"
#include "fixtures/fixture_builder.hpp"
#include "fixtures/sample_file.hpp"
#include "fuzz/hostile_files.hpp"
#include "tests/cli/tool_run.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::PrivateTool;
using testing::Quoted;
using testing::TempFolder;
using testing::ToolRun;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

fixture::Bytes Square(int size) {
  return fixture::Bitmap(size, size, [](int x, int) { return x * 0x010203u; });
}

fixture::Bytes OneObject(const std::string& name, int16_t price) {
  return fixture::ObjectFile({{name, 1, price, 1, 2, 7}}, {{7, name, "A " + name + "."}},
                             {{7, Square(8)}});
}

class ScanCommand : public ::testing::Test {
 protected:
  ToolRun Scan(const std::string& args, const std::string& stderr_to = {}) {
    return tool_.Run("scan " + args, stderr_to);
  }
  std::string Put(const std::string& relative, const fixture::Bytes& bytes) {
    const fs::path path = fs::path(tree_.path()) / relative;
    fs::create_directories(path.parent_path());
    fixture::WriteFile(path.string(), bytes);
    return path.string();
  }
  std::string At(const std::string& relative) const { return tree_.path() + "/" + relative; }

  PrivateTool tool_;
  TempFolder tree_;
};

// A downloads folder as users have them: nested folders, names in any case,
// things that only look like object files, and a link back up.
TEST_F(ScanCommand, WalksTheTreeAndReportsEveryFileInPathOrder) {
  Put("b.iff", OneObject("Bench", 40));
  Put("A.IFF", OneObject("Armchair", 300));
  Put("sub/deeper/c.Iff", OneObject("Clock", 75));
  Put("sub-x.iff", fixture::TextBytes("just some text"));  // '-' sorts before '/'
  fixture::Bytes no_map = fixture::SampleFile();
  no_map[63] ^= 1;
  Put("sub/nomap.iff", no_map);
  Put("sub/readme.txt", OneObject("Ignored", 1));
  fs::create_directory_symlink("..", At("sub/up"));
  fs::create_directory_symlink(At("sub"), At("sub/loop.iff"));
  // A FIFO opens for no one, root included: the unreadable file of this tree.
  ASSERT_EQ(mkfifo(At("sub/pipe.iff").c_str(), 0644), 0);
  const auto program_before = tool_.program().Names();

  const ToolRun run = Scan(Quoted(tree_.path()));
  EXPECT_EQ(run.status, 1);  // rejected and unopenable files
  EXPECT_EQ(run.err, "");    // stderr is no terminal: no progress
  const std::vector<std::string> lines = Lines(run.out);
  std::vector<std::pair<std::string, std::string>> seen;
  for (const std::string& line : lines) {
    const ordered_json j = ordered_json::parse(line);
    seen.push_back({j["file"], j["status"]});
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {At("A.IFF"), "ok"},
      {At("b.iff"), "ok"},
      {At("sub-x.iff"), "not-an-iff"},
      {At("sub/deeper/c.Iff"), "ok"},
      {At("sub/nomap.iff"), "no-resource-map"},
      {At("sub/pipe.iff"), "cannot-open"},
  };
  EXPECT_EQ(seen, expected);
  const ordered_json pipe = ordered_json::parse(lines.at(5));
  EXPECT_EQ(pipe.size(), 3u);
  EXPECT_EQ(pipe["error"], "Not a regular file");
  const ordered_json clock = ordered_json::parse(lines.at(3));
  EXPECT_EQ(clock["objects"][0]["name"], "Clock");
  EXPECT_EQ(clock["objects"][0]["price"], 75);
  EXPECT_EQ(clock["bitmaps"][0]["width"], 8);
  EXPECT_EQ(tool_.program().Names(), program_before);  // nothing written beside the tool
}

TEST_F(ScanCommand, ExitStatusAndUsageErrors) {
  Put("good/one.iff", OneObject("One", 1));
  Put("good/two.iff", OneObject("Two", 2));
  Put("bad.iff", fixture::TextBytes("no"));
  struct Case {
    std::string args;
    int status;
  };
  const Case cases[] = {
      {Quoted(At("good")), 0},
      {Quoted(At("good/one.iff")) + " " + Quoted(At("bad.iff")), 1},
      {"", 2},
      {Quoted(At("good")) + " --format xml", 2},
      {Quoted(At("good")) + " --jobs 0", 2},
      {Quoted(At("good")) + " " + Quoted(At("missing")), 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Scan(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.out, "") << c.args;
    }
  }
  EXPECT_EQ(Scan(Quoted(At("missing"))).err,
            "vellmora scan: " + At("missing") + ": No such file or directory\n");
}

TEST_F(ScanCommand, OutputIsTheSameForEveryNumberOfJobsAndFormat) {
  for (int i = 0; i < 24; ++i) {
    const std::string name = "f" + std::to_string(i * 7 % 24);
    Put((i % 3 ? "x/" : "y/") + name + ".iff", OneObject(name, static_cast<int16_t>(i)));
  }
  const ToolRun one = Scan(Quoted(tree_.path()) + " --jobs 1");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Lines(one.out).size(), 24u);
  for (const char* jobs : {"2", "5"}) {
    EXPECT_EQ(Scan(Quoted(tree_.path()) + " --jobs " + jobs).out, one.out) << jobs;
  }
  // The array holds the same objects, one to a line.
  const ToolRun array = Scan(Quoted(tree_.path()) + " --format json --jobs 3");
  ASSERT_EQ(array.status, 0);
  const ordered_json all = ordered_json::parse(array.out);
  const std::vector<std::string> lines = Lines(one.out);
  ASSERT_EQ(all.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(all[i].dump(), lines[i]);
  // An empty folder makes an empty array and no lines.
  fs::create_directory(At("empty"));
  EXPECT_EQ(Scan(Quoted(At("empty")) + " --format json").out, "[]\n");
  EXPECT_EQ(Scan(Quoted(At("empty"))).out, "");
}

TEST_F(ScanCommand, CsvQuotesTextsAndKeepsLineBreaksInTheirField) {
  const std::string tricky = Put(
      "tricky.iff",
      fixture::ObjectFile({{"Sofa, \"deluxe\"", 5, 999, 8, 1, 3}, {"=HYPERLINK()", 6, -2, 0, 0, 4}},
                          {{3, "Sofa", "Soft, \"very\" soft.\r\nSeats two."}}, {{3, Square(16)}}));
  const std::string bad = Put("z.iff", fixture::TextBytes("no"));
  const ToolRun run = Scan(Quoted(tree_.path()) + " --format csv");
  EXPECT_EQ(run.status, 1);
  const std::string expected =
      "file,status,index,name,id,price,room,type,catalog_name,catalog_desc,thumbnail_width,"
      "thumbnail_height\r\n" +
      tricky +
      ",ok,0,\"Sofa, \"\"deluxe\"\"\",5,999,Living Room,Seating,Sofa,"
      "\"Soft, \"\"very\"\" soft.\r\nSeats two.\",16,16\r\n" +
      tricky + ",ok,1,'=HYPERLINK(),6,-2,Not Listed,Not Listed,No Description,\"" +
      "There is no description for this object. The most likely cause of this message is that "
      "this object is not playable in the game. Additionally, some IFF files are not Objects. The "
      "Sims use IFF files to store all sorts of Data. While there is no description availible, "
      "this software may support viewing and editing of some parts of non-object files.\r\n"
      "TIP: Check for Thumbnails. There are sometimes hidden objects within non object IFF "
      "files.\",,\r\n" +
      bad + ",not-an-iff,,,,,,,,,,\r\n";
  EXPECT_EQ(run.out, expected);
}

// A path that is not UTF-8 is written with U+FFFD in the CSV, as in the
// JSON; the JSON gives its bytes beside it, for a file read, rejected or
// not opened, and nothing beside a UTF-8 path.
TEST_F(ScanCommand, CsvAndJsonWriteAPathThatIsNotUtf8AsTheSameText) {
  const std::string path = Put("caf\xE9.iff", fixture::TextBytes("no"));
  const std::string shown = At("caf\xEF\xBF\xBD.iff");
  const ToolRun csv = Scan(Quoted(path) + " --format csv");
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(Lines(csv.out).at(1), shown + ",not-an-iff,,,,,,,,,,\r");
  const std::string read = Put("d\xE9" "cor.iff", OneObject("One", 1));
  const std::string dangling = At("gon\xE9.iff");
  fs::create_symlink(At("nowhere.iff"), dangling);
  const std::string plain = Put("plain.iff", OneObject("Two", 2));
  for (const std::string& file : {path, read, dangling, plain}) {
    const ToolRun json = Scan(Quoted(file));
    const ordered_json line = ordered_json::parse(json.out);
    if (file == plain) {
      EXPECT_FALSE(line.contains("file_bytes")) << json.out;
      continue;
    }
    std::string text = file;
    for (size_t at; (at = text.find('\xE9')) != std::string::npos;) text.replace(at, 1, "\uFFFD");
    EXPECT_EQ(line["file"], text);
    EXPECT_EQ(line["file_bytes"],
              Base64({reinterpret_cast<const uint8_t*>(file.data()), file.size()}))
        << json.out;
  }
}

// A link whose target is gone, named as a PATH, exists (as a link): it gets a
// line that says it cannot be opened, and the scan exits 1, not as if the
// PATH were missing.
TEST_F(ScanCommand, DanglingLinkGivenAsAPathCannotBeOpened) {
  const std::string link = At("dangling.iff");
  fs::create_symlink(At("gone.iff"), link);
  Put("real.iff", OneObject("One", 1));
  const ToolRun run = Scan(Quoted(link) + " " + Quoted(At("real.iff")));
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  const ordered_json first = ordered_json::parse(lines[0]);
  EXPECT_EQ(first["file"], link);
  EXPECT_EQ(first["status"], "cannot-open");
  EXPECT_EQ(first["error"], "No such file or directory");
  EXPECT_EQ(ordered_json::parse(lines[1])["status"], "ok");
}

TEST_F(ScanCommand, UnlistableFolderIsReportedAndTheWalkGoesOn) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists every folder whatever its permissions";
  Put("a/one.iff", OneObject("One", 1));
  Put("b/two.iff", OneObject("Two", 2));
  fs::permissions(At("a"), fs::perms::none);
  const ToolRun run = Scan(Quoted(tree_.path()));
  fs::permissions(At("a"), fs::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vellmora scan: cannot list " + At("a") + ": Permission denied\n");
  ASSERT_EQ(Lines(run.out).size(), 1u);
  EXPECT_EQ(ordered_json::parse(run.out)["file"], At("b/two.iff"));
}

// stderr on a pseudo-terminal: the progress line appears and is cleared at
// the end; --quiet keeps it away.
TEST_F(ScanCommand, ProgressLineOnlyOnATerminal) {
  for (int i = 0; i < 3; ++i) Put("f" + std::to_string(i) + ".iff", OneObject("O", 1));
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  // Held open here too, so that what the tool wrote stays readable after it ends.
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  auto drain = [&] {
    std::string seen;
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
    return seen;
  };

  const ToolRun shown = Scan(Quoted(tree_.path()), terminal);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(Lines(shown.out).size(), 3u);  // stdout is still the file
  const std::string progress = drain();
  EXPECT_NE(progress.find("3 of 3 files, 3 objects"), std::string::npos) << progress;
  EXPECT_EQ(progress.rfind("\r\x1b[K"), progress.size() - 4) << progress;  // cleared at the end

  const ToolRun quiet = Scan(Quoted(tree_.path()) + " --quiet", terminal);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(drain(), "");
  close(slave);
  close(master);
}

// Every object file the project makes, fuzz seeds and hostile files included:
// each scan line is the `list --json` object of the file, compacted.
TEST_F(ScanCommand, EveryLineIsWhatListPrints) {
  const std::string corpus = At("corpus");
  fs::create_directories(corpus);
  ASSERT_EQ(std::system((Quoted(VELLMORA_SEED_MAKER) + " open-sequence " + Quoted(corpus)).c_str()),
            0);
  for (const auto& entry :
       fs::directory_iterator(std::string(VELLMORA_SOURCE_DIR) + "/tests/hostile/regressions")) {
    if (entry.path().extension() == ".iff") {
      fs::copy_file(entry.path(), fs::path(corpus) / entry.path().filename());
    }
  }
  Put("corpus/sample.iff", fixture::SampleFile());
  Put("corpus/bomb-small.iff",
      hostile::OnePictureListedEverywhere(hostile::RunLengthBitmap(300, 300)));

  const ToolRun scan = Scan(Quoted(corpus) + " --jobs 2");
  const std::vector<std::string> lines = Lines(scan.out);
  ASSERT_GT(lines.size(), 15u);
  for (const std::string& line : lines) {
    const std::string file = ordered_json::parse(line)["file"];
    const ToolRun list = tool_.Run("list " + Quoted(file) + " --json");
    ASSERT_FALSE(list.out.empty()) << file << ": " << list.err;
    EXPECT_EQ(ordered_json::parse(list.out).dump(), line) << file;
  }
}

}  // namespace
}  // namespace vellmora
