// locate and read-value called in-process on the test prefix of the settings
// tests (scripts/make-test-prefix): on Linux through its registry files, in
// the Windows build under Wine through the real registry functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "tests/cli/full_disk_stream.hpp"
#include "tests/settings/wine_prefix_env.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

using json = nlohmann::json;
using settings::testing::TestPrefix;

// Calls locate and read-value as functions, with string streams for stdout and stderr, and holds
// exit status, text and JSON against what the test prefix and a small profile file contain. Locate
// and ReadValue pack one call into a CommandRun, which the tests compare piece by piece. The exit
// status is not the status the commands print: a missing value prints 2 and exits with 1. Tests
// that read the prefix's own values first assert that TestPrefix() is not empty.
struct CommandRun {
  int status = -1;
  std::string out, err;
};

CommandRun Locate(bool as_json) {
  std::ostringstream out, err;
  CommandRun run;
  run.status = cli::RunLocate({as_json}, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

CommandRun ReadValue(const cli::ReadValueOptions& options) {
  std::ostringstream out, err;
  CommandRun run;
  run.status = cli::RunReadValue(options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Where the test prefix's game folder lies here.
std::string Downloads() {
#ifdef _WIN32
  return "C:\\Games\\The Sims\\\\downloads";  // Windows takes the text as it is
#else
  // On disk the folder is "Downloads" while the setting's text says "downloads", so a match shows
  // that the lookup ignores case. canonical throws if the folder is missing.
  return std::filesystem::canonical(TestPrefix() + "/drive_c/Games/The Sims/Downloads").string();
#endif
}

TEST(LocateInProcess, ReportsTheFolderAndWhereItLiesAsTextAndJson) {
  ASSERT_FALSE(TestPrefix().empty());
  const CommandRun text = Locate(false);
  EXPECT_EQ(text.status, 0) << text.err;
  // The doubled backslash is expected: sims_path already ends in one and "\downloads" is put after
  // it, just as "No Name" becomes "No Name\downloads" below.
  EXPECT_EQ(text.out,
            "status: 0\n"
            "sims_path: C:\\Games\\The Sims\\\n"
            "initial_folder: C:\\Games\\The Sims\\\\downloads\n"
            "resolved: " +
                Downloads() + "\n");
  EXPECT_EQ(text.err, "");

  const CommandRun as_json = Locate(true);
  EXPECT_EQ(as_json.status, 0);
  // Parsed before comparing, so key order and spacing do not count. The outer parentheses keep the
  // commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(json::parse(as_json.out), (json{{"status", 0},
                                            {"sims_path", "C:\\Games\\The Sims\\"},
                                            {"initial_folder", "C:\\Games\\The Sims\\\\downloads"},
                                            {"resolved", Downloads()}}));
}

#ifndef _WIN32
// A prefix without the game's key: "No Name", a folder that does not
// resolve, exit status 1. (Under Wine the prefix is the one the program runs
// in, which has the key.)
TEST(LocateInProcess, APrefixWithoutTheKeyGivesNoNameAndNoFolder) {
  testing::TempFolder empty;
  // Copied into a string because setenv may invalidate the pointer getenv gave. Unset and empty
  // both become "" here, and both are put back as unset.
  const std::string before = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
  setenv("WINEPREFIX", empty.path().c_str(), 1);
  const CommandRun run = Locate(false);
  if (before.empty()) {
    unsetenv("WINEPREFIX");
  } else {
    setenv("WINEPREFIX", before.c_str(), 1);
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "status: 2\n"
            "sims_path: No Name\n"
            "initial_folder: No Name\\downloads\n"
            "resolved: (does not resolve on this machine)\n");
}
#endif

TEST(ReadValueInProcess, EachKindOfValueAndEachFailure) {
  ASSERT_FALSE(TestPrefix().empty());
  testing::TempFolder folder;
  // The spaces around 42 and the quotes around Bob must not reach the values read below.
  const std::string profile =
      folder.Write("game.ini", fixture::TextBytes("[Options]\r\nVolume = 42 \r\nName=\"Bob\"\r\n"));
  const std::string values = "Software\\Vellmora\\Values";
  struct Row {
    cli::ReadValueOptions options;
    int exit_status;
    json expected;
  };
  // On a failure the value is the default passed in: Byte8 read as D prints 234 and gives back 7.
  // A key absent from the profile is no failure, so Absent gives "-" with status 0. "hklm" is
  // taken like "HKLM", but "HKEY_LOCAL_MACHINE" gives 99.
  const std::vector<Row> rows = {
      {{"HKLM", values, "Folder", "S", "No Name"},
       0,
       {{"status", 0}, {"value", "C:\\Games\\The Sims\\"}}},
      {{"hklm", values, "Dword", "D", "0"}, 0, {{"status", 0}, {"value", 42}}},
      {{"HKLM", values, "Byte1", "B", "false"}, 0, {{"status", 0}, {"value", true}}},
      {{"HKLM", values, "Byte8", "D", "7"}, 1, {{"status", 234}, {"value", 7}}},
      {{"HKLM", values, "Missing", "S", "No Name"}, 1, {{"status", 2}, {"value", "No Name"}}},
      {{"HKEY_LOCAL_MACHINE", values, "Folder", "S", "x"}, 1, {{"status", 99}, {"value", "x"}}},
      {{profile, "options", "VOLUME", "D", "0"}, 0, {{"status", 0}, {"value", 42}}},
      {{profile, "Options", "Name", "S", "-"}, 0, {{"status", 0}, {"value", "Bob"}}},
      {{profile, "Options", "Absent", "S", "-"}, 0, {{"status", 0}, {"value", "-"}}},
  };
  // Taken by value, since rows is const and json is set on each copy.
  for (Row row : rows) {
    SCOPED_TRACE(row.options.root + " " + row.options.name + " " + row.options.type);
    row.options.json = true;
    const CommandRun run = ReadValue(row.options);
    EXPECT_EQ(run.status, row.exit_status);
    EXPECT_EQ(json::parse(run.out), row.expected);
    EXPECT_EQ(run.err, "");
  }

  const CommandRun text = ReadValue({"HKLM", values, "Missing", "S", "No Name"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "status: 2\nvalue: No Name\n");
}

// Output that cannot be written (stdout on a full disk) is a failed write,
// whatever was read.
TEST(SettingsInProcess, OutputThatCannotBeWrittenIsAFailure) {
  ASSERT_FALSE(TestPrefix().empty());
  for (bool as_json : {false, true}) {
    testing::FullDiskStream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunLocate({as_json}, out, err), 1);
    EXPECT_EQ(err.str(), "vellmora locate: cannot write the output\n");
    // A second stream, so that an error left on the first cannot be what fails read-value.
    testing::FullDiskStream value_out;
    std::ostringstream value_err;
    cli::ReadValueOptions options{"HKLM", "Software\\Vellmora\\Values", "Folder", "S", "-"};
    options.json = as_json;
    EXPECT_EQ(cli::RunReadValue(options, value_out, value_err), 1);
    EXPECT_EQ(value_err.str(), "vellmora read-value: cannot write the output\n");
  }
}

}  // namespace
}  // namespace vellmora
