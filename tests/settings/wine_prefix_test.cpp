// ReadRegValue against registries that Wine itself wrote: a fresh prefix made
// by scripts/make-test-prefix with `wine reg add`. Linux builds read its
// registry files through the Wine provider; Windows builds, run under Wine in
// that prefix, read it through the real Win32 functions, and also hold the
// Wine provider to the same table on the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "settings/read_value.hpp"
#include "settings/provider.hpp"
#include "settings/wine_provider.hpp"
#include "tests/settings/wine_prefix_env.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

using testing::TestPrefix;
using testing::TestPrefixFolder;

// Has no trailing backslash, so rows can add one, or a leading one, to test how paths are taken.
const std::string kValues = "Software\\Vellmora\\Values";
const std::string kDflt = "dflt";

// Much like the rows for the fake provider, but without a trace, since real providers record no
// calls. Statuses are plain numbers here, so the values behind the named constants are pinned down
// as well.
struct PrefixCase {
  const char* name;
  std::string root, key_path, value_name, type;
  RegValue default_value;
  int32_t status;
  RegValue expected;
  // The key lies only in the 64-bit view, which a 64-bit Windows build does
  // not open (it reads the 32-bit view, where the game's installer writes).
  bool only_in_64_bit_view = false;
};

std::ostream& operator<<(std::ostream& out, const PrefixCase& c) {
  return out << c.name;
}

class WinePrefixValues : public ::testing::TestWithParam<PrefixCase> {
 protected:
  // Calling TestPrefix before any provider is used matters when the prefix has to be made, because
  // WINEPREFIX is set in the process by that call. A fatal failure in SetUp also keeps the test
  // body from running.
  void SetUp() override { ASSERT_FALSE(TestPrefix().empty()); }

  // Both tests below go through this one function, which is what holds the two providers to
  // identical answers for identical rows.
  void Check(Provider& provider, bool reads_only_the_32_bit_view) {
    const PrefixCase& c = GetParam();
    // No row has this number as its default or expected value, so a slot left unwritten shows up
    // as a failure.
    RegValue slot = int32_t{-12345};
    const int32_t status =
        ReadRegValue(provider, c.root, c.key_path, c.value_name, c.type, c.default_value, slot);
    // In that view the key does not exist, so the row turns into a missing key: the not-found
    // status, with the default stored in the slot.
    if (c.only_in_64_bit_view && reads_only_the_32_bit_view) {
      EXPECT_EQ(status, kErrorFileNotFound);
      EXPECT_EQ(slot, c.default_value);
      return;
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(slot, c.expected) << "read " << ValueText(slot);
  }
};

TEST_P(WinePrefixValues, ThroughThePlatform) {
#if defined(_WIN32) && defined(_WIN64)
  Check(PlatformProvider(), true);
#else
  Check(PlatformProvider(), false);
#endif
}

TEST_P(WinePrefixValues, ThroughTheRegistryFiles) {
  // Takes the folder as the file functions see it, not the bare prefix: a Windows build has to
  // reach the files through drive Z:.
  WineProvider files(TestPrefixFolder());
  Check(files, false);
  // Counts handles after rows that fail as well as rows that succeed, so a key left open on an
  // error path is caught here.
  EXPECT_EQ(files.OpenKeyCount(), 0u);
}

using S = std::string;

// Data is read by its bytes and not by its registry type. Unterminated holds "AB" with no zero: as
// S it loses the B, and as D it gives 0x41 + 0x42 * 256 = 16961. Byte3 read as S likewise loses
// its third byte. Dword is four bytes, too many for the two-byte B, hence 234 and the default.
// NoData and the X row return 0 with the default in place, so status 0 alone does not prove that a
// value was read.
INSTANTIATE_TEST_SUITE_P(
    Table, WinePrefixValues,
    ::testing::Values(
        PrefixCase{"StartUpRead", "HKLM", "Software\\Maxis\\The Sims\\", "InstallPath", "S",
                   S("No Name"), 0, S("C:\\Games\\The Sims\\")},
        PrefixCase{"TextWithTrailingBackslash", "HKLM", kValues, "Folder", "S", kDflt, 0,
                   S("C:\\Games\\The Sims\\")},
        PrefixCase{"TextWithoutTrailingBackslash", "HKLM", kValues, "FolderNoSlash", "S", kDflt, 0,
                   S("C:\\Games\\The Sims")},
        PrefixCase{"NamesWithoutRegardToCase", "hklm", "SOFTWARE\\vellmora\\VALUES\\", "folder",
                   "s", kDflt, 0, S("C:\\Games\\The Sims\\")},
        PrefixCase{"EmptyText", "HKLM", kValues, "Empty", "S", kDflt, 0, S("")},
        PrefixCase{"NoDataKeepsTheDefault", "HKLM", kValues, "NoData", "S", kDflt, 0, kDflt},
        PrefixCase{"TextWithoutZeroLosesItsLastCharacter", "HKLM", "Software\\Vellmora\\Raw",
                   "Unterminated", "S", kDflt, 0, S("A")},
        PrefixCase{"TextInTheCodePage", "HKLM", kValues, "Accented", "S", kDflt, 0,
                   S("Caf\xC3\xA9 \xE2\x82\xAC ?")},
        PrefixCase{"ExpandTextIsNotExpanded", "HKLM", kValues, "Expand", "S", kDflt, 0,
                   S("%ProgramFiles%\\Maxis")},
        PrefixCase{"DefaultValueByEmptyName", "HKLM", kValues, "", "S", kDflt, 0,
                   S("Default text")},
        PrefixCase{"BinaryReadAsText", "HKLM", kValues, "Byte3", "S", kDflt, 0, S("\x01\x02")},
        PrefixCase{"BooleanFromOneByte", "HKLM", kValues, "Byte1", "B", false, 0, true},
        PrefixCase{"BooleanFromTwoZeroBytes", "HKLM", kValues, "Zero2", "B", true, 0, false},
        PrefixCase{"BooleanFromThreeBytesIsTooLarge", "HKLM", kValues, "Byte3", "B", false, 234,
                   false},
        PrefixCase{"BooleanFromADwordIsTooLarge", "HKLM", kValues, "Dword", "B", false, 234, false},
        PrefixCase{"IntegerFromTwoBytes", "HKLM", kValues, "Word2", "D", int32_t{0}, 0,
                   int32_t{0x1234}},
        PrefixCase{"IntegerFromEightBytesIsTooLarge", "HKLM", kValues, "Byte8", "D", int32_t{7},
                   234, int32_t{7}},
        PrefixCase{"Dword", "HKLM", kValues, "Dword", "D", int32_t{0}, 0, int32_t{42}},
        PrefixCase{"NegativeDword", "HKLM", kValues, "Negative", "D", int32_t{0}, 0, int32_t{-2}},
        PrefixCase{"IntegerFromText", "HKLM", "Software\\Vellmora\\Raw", "Unterminated", "D",
                   int32_t{0}, 0, int32_t{'A' | 'B' << 8}},
        PrefixCase{"UnlistedLetterOpensAndCloses", "HKLM", kValues, "Folder", "X", kDflt, 0, kDflt},
        PrefixCase{"MissingValue", "HKLM", kValues, "Missing", "S", kDflt, 2, kDflt},
        PrefixCase{"MissingKey", "HKLM", "Software\\Vellmora\\Missing", "Folder", "S", kDflt, 2,
                   kDflt},
        PrefixCase{"LeadingBackslashIsABadPath", "HKLM", "\\" + kValues, "Folder", "S", kDflt, 161,
                   kDflt},
        PrefixCase{"CurrentUser", "HKCU", "Software\\Vellmora", "User", "S", kDflt, 0,
                   S("current user")},
        PrefixCase{"DefaultUser", "HKU", ".Default\\Software\\Vellmora", "DefaultUser", "S", kDflt,
                   0, S("default user")},
        PrefixCase{"FullRootNameIsNoRoot", "HKEY_LOCAL_MACHINE", kValues, "Folder", "S", kDflt, 99,
                   kDflt},
        PrefixCase{"KeyOnlyInThe64BitView", "HKLM", "Software\\Vellmora\\Plain64", "Only64", "S",
                   kDflt, 0, S("sixty-four"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WinePrefixStartUp, InitialFolderResolvesToTheGamesDownloads) {
  ASSERT_FALSE(TestPrefix().empty());
  RegValue slot;
  // The status is not looked at because a failed read would leave "No Name" in the slot, and the
  // comparison of initial_folder would then fail.
  ReadRegValue("HKLM", "Software\\Maxis\\The Sims\\", "InstallPath", "S", std::string("No Name"),
               slot);
  // SimsPath is declared outside this test, so the text assigned here remains for whatever runs
  // later in the same process.
  SimsPath = ValueText(slot);
  const std::string initial_folder = SimsPath + "\\" + "downloads";
  // The doubled backslash is expected: the stored path ends with one and the concatenation adds
  // another. Resolving has to cope with it.
  EXPECT_EQ(initial_folder, "C:\\Games\\The Sims\\\\downloads");
  const std::optional<std::string> resolved = ResolveFolder(initial_folder);
#ifdef _WIN32
  // Windows takes the text as it is; Wine finds "Downloads" for it.
  EXPECT_EQ(resolved, initial_folder);
#else
  EXPECT_EQ(
      resolved,
      std::filesystem::canonical(TestPrefix() + "/drive_c/Games/The Sims/Downloads").string());
#endif
  // This is the text that results when the install path cannot be read, so the default must lead
  // to no folder at all.
  EXPECT_EQ(ResolveFolder("No Name\\downloads"), std::nullopt);
}

#ifndef _WIN32
// A folder without registry files behaves like a registry without the key: status 2 and the
// default, with no exception and no separate code.
TEST(WinePrefixStartUp, PrefixWithoutTheKeyGivesNoName) {
  vellmora::testing::TempFolder empty;
  WineProvider provider(empty.path());
  RegValue slot;
  EXPECT_EQ(ReadRegValue(provider, "HKLM", "Software\\Maxis\\The Sims\\", "InstallPath", "S",
                         std::string("No Name"), slot),
            2);
  EXPECT_EQ(ValueText(slot), "No Name");
}
#endif

// The vellmora tool run on the prefix (under Wine for Windows builds).
struct ToolRun {
  // Stays -1 when the tool did not exit normally, for example when a signal ended it.
  int status = -1;
  nlohmann::json out;
};

#ifdef _WIN32
// Quoting as the C runtime splits a command line: backslashes are literal
// except before a quote.
std::string Quote(const std::string& arg) {
  // Backslashes are copied as they come and counted, and a quote or the end of the text doubles
  // the run before it. For a\"b one backslash is copied, two more are added, and then the quote
  // follows, giving a\\\"b.
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
    } else {
      // The run's length again, plus one more backslash to escape the quote itself.
      if (c == '"') out.append(slashes + 1, '\\');
      slashes = 0;
    }
    out += c;
  }
  // Without this, an argument ending in a backslash, such as C:\Games\, would escape the closing
  // quote and run into the next argument.
  out.append(slashes, '\\');
  return out + "\"";
}
std::string Tool() {
  const std::string tool = VELLMORA_TOOL;
  // A build path such as /b/tool becomes Z:/b/tool, the form in which a Windows program under Wine
  // reaches host files.
  return tool[0] == '/' ? "Z:" + tool : tool;
}
#else
std::string Quote(const std::string& arg) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped one
  // and opens a new string: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
std::string Tool() {
  return VELLMORA_TOOL;
}
#endif

// Runs the tool through the shell with its standard output sent to a file, then reads that file
// back as JSON. The temporary folder is a local object and so outlives the parsing; the returned
// value no longer depends on it.
ToolRun Vellmora(const std::vector<std::string>& args) {
  vellmora::testing::TempFolder folder;
  const std::string out = folder.path() + "/out.json";
  std::string command = Quote(Tool());
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " > " + Quote(out);
#ifdef _WIN32
  // cmd /c drops the outer quotes of a command that starts with one.
  command = "\"" + command + "\"";
#endif
  ToolRun run;
  const int raw = std::system(command.c_str());
#ifdef _WIN32
  run.status = raw;
#else
  // On POSIX systems std::system returns a wait status, not the exit code: an exit with 1 usually
  // arrives as 256 and has to be unpacked.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  std::ifstream in(out);
  // The last argument turns exceptions off, so empty or malformed output gives a discarded value,
  // which then fails the caller's comparisons.
  run.out = nlohmann::json::parse(in, nullptr, false);
  return run;
}

TEST(WinePrefixTool, LocateReportsTheFolderAndWhereItLies) {
  ASSERT_FALSE(TestPrefix().empty());
  const ToolRun run = Vellmora({"locate", "--json"});
  // Fatal on purpose: if the tool failed without printing JSON, indexing the discarded value below
  // would throw and hide the exit status.
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out["status"], 0);
  EXPECT_EQ(run.out["sims_path"], "C:\\Games\\The Sims\\");
  EXPECT_EQ(run.out["initial_folder"], "C:\\Games\\The Sims\\\\downloads");
#ifdef _WIN32
  EXPECT_EQ(run.out["resolved"], "C:\\Games\\The Sims\\\\downloads");
#else
  EXPECT_EQ(
      run.out["resolved"],
      std::filesystem::canonical(TestPrefix() + "/drive_c/Games/The Sims/Downloads").string());
#endif
}

// The tool's exit status is 0 or 1, while the registry code travels in the JSON. A failed read
// still prints its default: Byte8 read as D exits with 1 and reports status 234 and value 7.
TEST(WinePrefixTool, ReadValuePrintsEachKindOfValue) {
  ASSERT_FALSE(TestPrefix().empty());
  struct Row {
    // In the order root, key path, value name, type letter and default, the last given as text
    // even for numbers and booleans.
    std::vector<std::string> args;
    int exit_status;
    nlohmann::json expected;
  };
  const std::vector<Row> rows = {
      {{"HKLM", kValues, "Folder", "S", "No Name"},
       0,
       {{"status", 0}, {"value", "C:\\Games\\The Sims\\"}}},
      {{"HKLM", kValues, "Dword", "D", "0"}, 0, {{"status", 0}, {"value", 42}}},
      {{"HKLM", kValues, "Byte1", "B", "false"}, 0, {{"status", 0}, {"value", true}}},
      {{"HKLM", kValues, "Byte8", "D", "7"}, 1, {{"status", 234}, {"value", 7}}},
      {{"HKLM", kValues, "Missing", "S", "No Name"}, 1, {{"status", 2}, {"value", "No Name"}}},
      {{"HKEY_LOCAL_MACHINE", kValues, "Folder", "S", "x"}, 1, {{"status", 99}, {"value", "x"}}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = {"read-value"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.push_back("--json");
    const ToolRun run = Vellmora(args);
    // Names the row by value and type, such as "Byte8 D", since a failure inside a loop would
    // otherwise not say which row it was.
    SCOPED_TRACE(row.args[2] + " " + row.args[3]);
    EXPECT_EQ(run.status, row.exit_status);
    // Compares the whole document, so a field added to the tool's output fails these rows until
    // they list it.
    EXPECT_EQ(run.out, row.expected);
  }
}

}  // namespace
}  // namespace vellmora::settings
