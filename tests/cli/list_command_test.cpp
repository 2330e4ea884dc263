// End-to-end runs of `vellmora list` on the project's own object files.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "fixtures/sample_file.hpp"
#include "tests/cli/tool_run.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::PrivateTool;
using testing::TempFolder;
using testing::ToolRun;

// Each test gets its own fixture: a private copy of the tool, whose folder can be checked for
// stray files, and a separate folder for the inputs. A test writes a file, runs the tool on its
// path and checks the exit status, stdout and stderr.
class ListCommand : public ::testing::Test {
 protected:
  // The arguments are one command line, so callers put single quotes round paths.
  ToolRun Vellmora(const std::string& args) { return tool_.Run(args); }

  std::string Write(const std::string& name, const fixture::Bytes& bytes) {
    return files_.Write(name, bytes);
  }

  PrivateTool tool_;
  // A reference into tool_, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  const TempFolder& program_ = tool_.program();
  TempFolder files_;
};

TEST_F(ListCommand, JsonOfTheSampleFollowsTheContract) {
  const std::string path = Write("sample.iff", fixture::SampleFile());
  ToolRun run = Vellmora("list '" + path + "' --json");
  ASSERT_EQ(run.status, 0) << run.err;
  const ordered_json j = ordered_json::parse(run.out);
  // An ordered_json keeps the keys as they stood in the text, so this comparison fails on a key
  // that is missing, added or moved. A plain json would sort them first.
  std::vector<std::string> keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "status", "message", "map", "caption",
                                            "objects", "catalogs", "bitmaps"}));
  EXPECT_EQ(j["file"], path);
  EXPECT_EQ(j["status"], "ok");
  EXPECT_TRUE(j["message"].is_null());
  EXPECT_EQ(j["caption"], "Number of Objects: 4");
  EXPECT_GT(j["map"]["object_list"].get<int>(), j["map"]["offset"].get<int>() + 99);

  // An ASSERT, since the indexing below must not run past the end of a shorter array: j is const,
  // and its operator[] does not check.
  ASSERT_EQ(j["objects"].size(), 4u);
  const ordered_json& chair = j["objects"][0];
  EXPECT_EQ(chair["name"], "Chair - Wicker");
  EXPECT_EQ(chair["id"], 128);
  EXPECT_EQ(chair["catalog_index"], 0);
  EXPECT_EQ(chair["thumb_index"], 0);
  EXPECT_EQ(chair["picture"], 1);  // three pictures, t = 0: n = 3 lowered to 1
  EXPECT_EQ(chair["room"], "Living Room, Dining Room");
  EXPECT_EQ(chair["catalog_desc"], "Light, airy and caf\u00e9-ready.\r\nSeats one Sim in comfort.");
  EXPECT_EQ(j["objects"][2]["picture"], 3);  // t = 2: n = 5 lowered to 3

  // The crate shows how absence is told: -1 for an index, null for the picture, and a set text for
  // the name. Its negative price keeps its sign.
  const ordered_json& crate = j["objects"][3];
  EXPECT_EQ(crate["price"], -15536);
  EXPECT_EQ(crate["catalog_index"], -1);
  EXPECT_EQ(crate["thumb_index"], -1);
  EXPECT_TRUE(crate["picture"].is_null());
  EXPECT_EQ(crate["catalog_name"], "No Description");

  ASSERT_EQ(j["bitmaps"].size(), 3u);
  EXPECT_EQ(j["bitmaps"][0]["width"], 32);
  EXPECT_EQ(j["bitmaps"][2]["height"], 16);
  // 76 + 54 + 768 = 898 bytes, so the size counts the headers as well as the rows.
  EXPECT_EQ(j["bitmaps"][2]["size"], 76 + 54 + 16 * 48);  // header, bitmap headers, rows
  EXPECT_EQ(j["catalogs"][1]["id"], 2001);
  EXPECT_TRUE(program_.Names() == std::vector<std::string>{"vellmora"});
}

// The tool decodes pictures in memory: its folder ends as it began, with no
// file created and removed in between (which would move the folder's
// modification time), and leftovers named like temporary thumbnails kept.
TEST_F(ListCommand, ProgramFolderIsLeftAsItWas) {
  const std::string path = Write("sample.iff", fixture::SampleFile());
  // Planted before the names and the time are taken, since adding files moves the folder's
  // modification time by itself.
  program_.Write("temp1.bmp", fixture::TextBytes("planted"));
  program_.Write("Temp0.bmp", fixture::TextBytes("also planted"));
  const auto names = program_.Names();
  const auto modified = fs::last_write_time(program_.path());

  for (const char* flags : {" --json", ""}) {
    ToolRun run = Vellmora("list '" + path + "'" + flags);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(program_.Names(), names);
  EXPECT_EQ(fs::last_write_time(program_.path()), modified);
  // Overwriting a file in place changes neither the folder's names nor its modification time, so
  // the content is checked too.
  EXPECT_EQ(testing::ReadAll(program_.path() + "/temp1.bmp"), "planted");
}

TEST_F(ListCommand, BitmapThatIsNoPictureHasNoSize) {
  const std::string path = Write(
      "odd.iff", fixture::ObjectFile({{"A", 1, 0, 0, 0, 5}}, {}, {{5, fixture::TextBytes("hi")}}));
  ToolRun run = Vellmora("list '" + path + "' --json");
  ASSERT_EQ(run.status, 0) << run.err;
  const ordered_json j = ordered_json::parse(run.out);
  // The 76 bytes of header and the two of "hi": the size is given even where the width is null.
  EXPECT_EQ(j["bitmaps"][0]["size"], 78);
  EXPECT_TRUE(j["bitmaps"][0]["width"].is_null());
  EXPECT_EQ(j["objects"][0]["picture"], 1);  // the placeholder keeps its number
}

TEST_F(ListCommand, RejectedFilesExitOneWithTheirMessage) {
  struct Case {
    fixture::Bytes bytes;
    std::string status, title, text;
  };
  fixture::Bytes no_map = fixture::SampleFile();
  // One flipped bit is enough to lose the map, while the file still passes as an IFF: the expected
  // status is no-resource-map, not not-an-iff.
  no_map[63] ^= 1;
  const Case cases[] = {
      {fixture::TextBytes("hello"), "not-an-iff", "Vellmora Viewer", "Not a Valid IFF"},
      {no_map, "no-resource-map", "No Resource Map!",
       "Future versions will support objects\r\nwithout a Resource Map, however\r\nthis version "
       "requires one."},
  };
  for (const Case& c : cases) {
    const std::string path = Write("bad.iff", c.bytes);
    ToolRun run = Vellmora("list '" + path + "' --json");
    EXPECT_EQ(run.status, 1);
    // A rejected file still gets a whole JSON answer on stdout, so a script can parse it whether
    // the status is 0 or 1.
    const ordered_json j = ordered_json::parse(run.out);
    EXPECT_EQ(j["status"], c.status);
    EXPECT_EQ(j["message"]["title"], c.title);
    EXPECT_EQ(j["message"]["text"], c.text);
    EXPECT_TRUE(j["map"].is_null());
    EXPECT_TRUE(j["caption"].is_null());
    // empty() holds for an empty array and for null alike.
    EXPECT_TRUE(j["objects"].empty());

    ToolRun table = Vellmora("list '" + path + "'");
    EXPECT_EQ(table.status, 1);
    // Without --json the message goes to stderr, as its text alone without the title.
    EXPECT_EQ(table.err, c.text + "\n");
  }
}

TEST_F(ListCommand, TableShowsTheCaptionAndOneRowPerObject) {
  const std::string path = Write("sample.iff", fixture::SampleFile());
  ToolRun run = Vellmora("list '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Number of Objects: 4");
  EXPECT_NE(run.out.find("Mystery Crate"), std::string::npos);
  EXPECT_NE(run.out.find("-15536"), std::string::npos);
  EXPECT_NE(run.out.find("No Description"), std::string::npos);
  // Newlines are counted, so the last row must end with one too.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6);  // caption, header, 4 rows
}

TEST_F(ListCommand, UsageErrorsAndUnopenableFilesExitTwo) {
  const std::string missing = files_.path() + "/missing.iff";
  ToolRun run = Vellmora("list '" + missing + "' --json");
  EXPECT_EQ(run.status, 2);
  // Unlike a rejected file, one that cannot be opened gives no JSON even with --json: only stderr
  // and status 2 tell of it.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Cannot open " + missing + ": No such file or directory\n");

  for (const char* args : {"", "list", "list a b", "frobnicate", "list x --bogus", "list ''"}) {
    EXPECT_EQ(Vellmora(args).status, 2) << args;
  }
  ToolRun help = Vellmora("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("list"), std::string::npos);
  ToolRun version = Vellmora("--version");
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(version.out.rfind("vellmora ", 0), 0u);
}

// Output lost on the way (a full disk) fails every command with a message,
// rather than leaving a script to take what it got for the whole answer.
TEST_F(ListCommand, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  const std::string sample = Write("sample.iff", fixture::SampleFile());
  const std::string commands[] = {
      "list '" + sample + "' --json",
      "list '" + sample + "'",
      "scan '" + files_.path() + "'",
      "scan '" + files_.path() + "' --format csv",
      "locate --json",
      "read-value HKLM 'Software\\Missing' Name S default",
  };
  TempFolder scratch;
  for (const std::string& args : commands) {
    // Every write to /dev/full fails for lack of space, which stands in for a full disk. The
    // status is 1, not the 2 of a usage error.
    const ToolRun run = testing::RunTool(VELLMORA_TOOL, args, scratch.path(), {}, "/dev/full");
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_NE(run.err.find(": cannot write the output"), std::string::npos)
        << args << ": " << run.err;
  }
}

TEST(Samples, BundledSampleIsWhatTheBuilderMakes) {
  const std::string bundled =
      testing::ReadAll(std::string(VELLMORA_SOURCE_DIR) + "/samples/sample.iff");
  const fixture::Bytes made = fixture::SampleFile();
  // The comparison is byte for byte, so a change to what the builder makes needs the bundled
  // sample made again with it.
  EXPECT_EQ(bundled, std::string(made.begin(), made.end()))
      << "run build/fixtures/make-samples samples to refresh the bundled sample";
}

}  // namespace
}  // namespace vellmora
