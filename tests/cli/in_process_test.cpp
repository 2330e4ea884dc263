// The tool's subcommands called in-process, as on every platform the tool is
// built for (this program also runs under Wine), and its JSON writer held
// against nlohmann::json's output, which the tool's JSON kept before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/commands.hpp"
#include "cli/json_writer.hpp"
#include "fixtures/fixture_builder.hpp"
#include "fixtures/sample_file.hpp"
#include "tests/cli/full_disk_stream.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

using testing::TempFolder;

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

ToolResult List(const std::string& path, bool json) {
  std::ostringstream out, err;
  ToolResult run;
  run.status = cli::RunList({path, json}, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Texts that take every path of the string writer: escapes, control
// characters, UTF-8 of every length, and invalid UTF-8 of every kind (a
// file's path can hold any bytes).
const char* const kTexts[] = {
    "",
    "plain",
    "quote \" backslash \\ slash /",
    "\b\f\n\r\t\x01\x1f\x7f",
    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
    "\x80",              // a lone continuation byte
    "\xc0\x80",          // an overlong two-byte form
    "\xe2\x82",          // cut short at the end
    "\xe2\x82x",         // cut short by a character
    "\xed\xa0\x80",      // a surrogate
    "\xf4\x90\x80\x80",  // past U+10FFFF
    "\xe0\x80\x80",      // an overlong three-byte form
    "\xf0\x9f\x98",      // a four-byte form cut short
    "\xff\xfe ok \xc3",  // bytes that never start a character
    "a\xc3\xa9\x80\xe2\x82\xac\xf5",
};

TEST(JsonWriter, StringsAreWhatNlohmannJsonWrites) {
  for (const char* text : kTexts) {
    std::string ours;
    cli::AppendJsonString(ours, text);
    const std::string theirs =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(ours, theirs) << "text: " << ::testing::PrintToString(std::string(text));
  }
}

TEST(JsonWriter, LayoutIsWhatNlohmannJsonWritesCompactAndIndented) {
  using ordered = nlohmann::ordered_json;
  const ordered expected = {
      {"empty_object", ordered::object()},
      {"empty_array", ordered::array()},
      {"null", nullptr},
      {"numbers", {0, -1, 2147483647, -32768}},
      {"nested", {{{"a", "x"}, {"b", ordered::array()}}, ordered::object()}},
  };
  for (int indent : {-1, 2}) {
    std::string ours;
    cli::JsonWriter w(ours, indent);
    w.BeginObject();
    w.Key("empty_object");
    w.BeginObject();
    w.EndObject();
    w.Key("empty_array");
    w.BeginArray();
    w.EndArray();
    w.NullField("null");
    w.Key("numbers");
    w.BeginArray();
    for (int64_t n : {0, -1, 2147483647, -32768}) w.Int(n);
    w.EndArray();
    w.Key("nested");
    w.BeginArray();
    w.BeginObject();
    w.Field("a", "x");
    w.Key("b");
    w.BeginArray();
    w.EndArray();
    w.EndObject();
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    EXPECT_EQ(ours, expected.dump(indent)) << "indent " << indent;
  }
}

TEST(ListInProcess, TableJsonAndStatusForEachKindOfFile) {
  TempFolder folder;
  const std::string sample = folder.Write("sample.iff", fixture::SampleFile());
  const std::string rejected = folder.Write("text.iff", fixture::Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string missing = folder.path() + "/missing.iff";

  const ToolResult table = List(sample, false);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.rfind("Number of Objects: 4\n", 0), 0u) << table.out;
  EXPECT_NE(table.out.find("Chair - Wicker"), std::string::npos);
  EXPECT_EQ(table.err, "");

  // A rejected file has no list: nothing on stdout, the message on stderr.
  const ToolResult no_list = List(rejected, false);
  EXPECT_EQ(no_list.status, 1);
  EXPECT_EQ(no_list.out, "");
  EXPECT_EQ(no_list.err, "Not a Valid IFF\n");

  const ToolResult json = List(rejected, true);
  EXPECT_EQ(json.status, 1);
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["status"], "not-an-iff");
  EXPECT_EQ(parsed["message"]["text"], "Not a Valid IFF");
  EXPECT_EQ(parsed["message"]["title"], "Vellmora Viewer");

  const ToolResult gone = List(missing, false);
  EXPECT_EQ(gone.status, 2);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(gone.err.rfind("Cannot open " + missing + ": ", 0), 0u) << gone.err;
}

TEST(ListInProcess, OutputThatCannotBeWrittenIsAFailure) {
  TempFolder folder;
  const std::string sample = folder.Write("sample.iff", fixture::SampleFile());
  for (bool json : {false, true}) {
    testing::FullDiskStream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunList({sample, json}, out, err), 1);
    EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
  }
}

TEST(ScanInProcess, EachFormatHoldsEveryFileInPathOrder) {
  TempFolder folder;
  folder.Write("a.iff", fixture::SampleFile());
  folder.Write("b.iff", fixture::Bytes{'n', 'o'});
  folder.Write("c.iff", fixture::ObjectFile({{"Lamp, \"brass\"", 5, 99, 1, 2, 3}}, {}, {}));

  auto scan = [&](const std::string& format, std::string& out) {
    cli::ScanOptions options;
    options.pass.paths = {folder.path()};
    options.pass.jobs = 2;
    options.pass.quiet = true;
    options.format = format;
    std::ostringstream o, e;
    const int status = cli::RunScan(options, o, e);
    out = o.str();
    return status;
  };
  std::string ndjson, json, csv;
  EXPECT_EQ(scan("ndjson", ndjson), 1);  // b.iff is rejected
  EXPECT_EQ(scan("json", json), 1);
  EXPECT_EQ(scan("csv", csv), 1);

  std::istringstream lines(ndjson);
  std::vector<std::string> statuses;
  for (std::string line; std::getline(lines, line);) {
    const auto file = nlohmann::json::parse(line);
    statuses.push_back(file["status"].get<std::string>());
    // The ndjson line is the list --json object of the file, compact.
    ToolResult list = List(file["file"].get<std::string>(), true);
    EXPECT_EQ(nlohmann::json::parse(list.out), file);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "not-an-iff", "ok"}));
  EXPECT_EQ(nlohmann::json::parse(json).size(), 3u);

  EXPECT_EQ(csv.rfind("file,status,index,name,id,price,room,type,catalog_name,catalog_desc,"
                      "thumbnail_width,thumbnail_height\r\n",
                      0),
            0u);
  EXPECT_NE(csv.find("b.iff,not-an-iff,,,,,,,,,,\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("c.iff,ok,0,\"Lamp, \"\"brass\"\"\",5,99,Kitchen,Surfaces,"),
            std::string::npos)
      << csv;
}

}  // namespace
}  // namespace vellmora
