// Wine's registry files read into keys and values, and the Wine provider on
// prefixes whose registry files the test writes in Wine's format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/limits.hpp"
#include "settings/read_value.hpp"
#include "settings/wine_provider.hpp"
#include "settings/wine_registry.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

using Bytes = std::vector<uint8_t>;

// The parser tests put this in front of their keys, because text without the first line yields no
// keys at all. Four backslashes in this literal are two in the file and one after unescaping, so
// the root reads as `REGISTRY\Machine`.
const std::string kHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n";

// Lays the text out as UTF-16 with the low byte first, so U+20AC becomes AC 20. `zero` appends the
// two-byte terminator that quoted values carry in their data, even when the text itself already
// ends in a zero.
Bytes Utf16(std::u16string_view text, bool zero) {
  Bytes out;
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (zero) out.insert(out.end(), {0, 0});
  return out;
}

// The values of `path` in a registry made of the header and `body`.
std::vector<RegistryValue> KeyValues(const std::string& body, std::u16string_view path) {
  std::vector<RegistryValue> values;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
  // returns a value. After a failure the caller goes on and has to check the size itself.
  EXPECT_TRUE(FindRegistryKey(ParseWineRegistry(kHeader + body), path, values))
      << "no key at the path";
  return values;
}

// `data` is the value as the parser keeps it, with text in UTF-16, while `query_bytes` is the same
// value after conversion to 8-bit text. `name` becomes part of the gtest test name, so it must be
// unique and made of letters and digits.
struct ValueCase {
  const char* name;
  std::string line;  // one value of the key [Software\\Test], as Wine writes it
  std::u16string value_name;
  uint32_t type;
  Bytes data;
  std::string query_bytes;  // what the 8-bit query returns
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) {
  return out << c.name;
}

class WineRegistryValues : public ::testing::TestWithParam<ValueCase> {};

// The time after the key's bracket and the `#time` line must not turn into values, so exactly one
// value may come out. The size check is an ASSERT because the lines after it index the first
// element.
TEST_P(WineRegistryValues, ParseToTypeDataAndQueryBytes) {
  const ValueCase& c = GetParam();
  const std::vector<RegistryValue> values =
      KeyValues("[Software\\\\Test] 1700000000\n#time=1d9\n" + c.line + "\n", u"Software\\Test");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, c.value_name);
  EXPECT_EQ(values[0].type, c.type);
  EXPECT_EQ(values[0].data, c.data);
  EXPECT_EQ(QueryBytes(values[0]), c.query_bytes);
}

// Expected bytes containing zeros are given with a length, since a plain literal would stop at the
// first zero: `C:\Games\The Sims\` is 18 characters plus the terminator, hence 19. No terminator
// is added to text stored without one, so hex(1) 41,00,42,00 queries as just "AB". The type in
// hex(...) is itself hexadecimal, and `\x` takes at most four digits, leaving the last letter of
// `\x00e9a` as text. A character outside the code page becomes `?`, while U+20AC becomes 80.
INSTANTIATE_TEST_SUITE_P(
    Formats, WineRegistryValues,
    ::testing::Values(
        ValueCase{"QuotedText", "\"InstallPath\"=\"C:\\\\Games\\\\The Sims\\\\\"", u"InstallPath",
                  1, Utf16(u"C:\\Games\\The Sims\\", true),
                  std::string("C:\\Games\\The Sims\\\0", 19)},
        ValueCase{"EmptyText", "\"Empty\"=\"\"", u"Empty", 1, Bytes{0, 0}, std::string(1, '\0')},
        ValueCase{"DefaultValue", "@=\"deflt\"", u"", 1, Utf16(u"deflt", true),
                  std::string("deflt\0", 6)},
        ValueCase{"ExpandText", "\"Exp\"=str(2):\"%PATH%x\"", u"Exp", 2, Utf16(u"%PATH%x", true),
                  std::string("%PATH%x\0", 8)},
        ValueCase{"MultiText", "\"Multi\"=str(7):\"a\\0bb\\0\"", u"Multi", 7,
                  Utf16(std::u16string(u"a\0bb\0", 5), true), std::string("a\0bb\0\0", 6)},
        ValueCase{"Dword", "\"Dword\"=dword:0000002a", u"Dword", 4, Bytes{0x2A, 0, 0, 0},
                  std::string("\x2A\0\0\0", 4)},
        ValueCase{"NegativeDword", "\"Neg\"=dword:fffffffe", u"Neg", 4,
                  Bytes{0xFE, 0xFF, 0xFF, 0xFF}, std::string("\xFE\xFF\xFF\xFF", 4)},
        ValueCase{"Binary", "\"B3\"=hex:01,02,03", u"B3", 3, Bytes{1, 2, 3},
                  std::string("\x01\x02\x03", 3)},
        ValueCase{"BinaryWithoutData", "\"NoData\"=hex:", u"NoData", 3, Bytes{}, ""},
        ValueCase{"BinaryOnContinuationLines", "\"Long\"=hex:01,02,03,\\\n  04,05,\\\n  06",
                  u"Long", 3, Bytes{1, 2, 3, 4, 5, 6}, std::string("\x01\x02\x03\x04\x05\x06", 6)},
        ValueCase{"TypedHex", "\"None\"=hex(0):00,00", u"None", 0, Bytes{0, 0},
                  std::string(2, '\0')},
        ValueCase{"TextWithoutZeroAsHex", "\"Raw\"=hex(1):41,00,42,00", u"Raw", 1,
                  Bytes{0x41, 0, 0x42, 0}, "AB"},
        ValueCase{"LargeTypeNumber", "\"Big\"=hex(100000):07", u"Big", 0x100000, Bytes{7}, "\x07"},
        ValueCase{"Escapes", "\"Esc\"=\"a\\\"b\\\\c\\n\\r\\t\\0z\"", u"Esc", 1,
                  Utf16(std::u16string(u"a\"b\\c\n\r\t\0z", 10), true),
                  std::string("a\"b\\c\n\r\t\0z\0", 11)},
        ValueCase{"OctalControlCharacter", "\"Ctl\"=\"x\\1y\"", u"Ctl", 1, Utf16(u"x\x01y", true),
                  std::string("x\x01y\0", 4)},
        ValueCase{"HexEscapesToTheCodePage", "\"Acc\"=\"Caf\\xe9 \\x20ac \\x65e5\"", u"Acc", 1,
                  Utf16(u"Caf\u00e9 \u20ac \u65e5", true), std::string("Caf\xE9 \x80 ?\0", 9)},
        ValueCase{"FourDigitHexEscapeBeforeAHexLetter", "\"H\"=\"\\x00e9a\"", u"H", 1,
                  Utf16(u"\u00e9a", true),
                  std::string("\xE9"
                              "a\0",
                              3)},
        ValueCase{"EscapedQuoteInTheName", "\"q\\\"n\"=\"v\"", u"q\"n", 1, Utf16(u"v", true),
                  std::string("v\0", 2)},
        ValueCase{"Utf8InTheFile", "\"U\"=\"\xC3\xA9\"", u"U", 1, Utf16(u"\u00e9", true),
                  std::string("\xE9\0", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WineRegistry, MalformedValuesAreSkippedAndTheRestKept) {
  // The good line comes last, so the parser has to recover after each bad one; in particular the
  // unclosed quote must not swallow the lines below it. `123456789` has nine hex digits, one more
  // than 32 bits can hold.
  const std::vector<RegistryValue> values = KeyValues(
      "[Software\\\\Test] 0\n"
      "\"BadHex\"=hex:zz\n"
      "\"BadDword\"=dword:xyz\n"
      "\"TooLongDword\"=dword:123456789\n"
      "\"Unclosed\"=\"abc\n"
      "\"NoEquals\" \"x\"\n"
      "\"UnknownForm\"=word:1\n"
      "\"DoubleComma\"=hex:01,,02\n"
      "\"Good\"=dword:00000001\n",
      u"Software\\Test");
  // A bad line must leave nothing behind, not even a value with its name and empty data.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, u"Good");
}

TEST(WineRegistry, KeysAndValuesAreFoundWithoutRegardToCase) {
  const WineRegistry registry = ParseWineRegistry(
      kHeader + "[Software\\\\Maxis\\\\The Sims] 0\r\n\"InstallPath\"=\"C:\\\\Sims\"\r\n");
  std::vector<RegistryValue> values;
  // The path differs from the file in case at each level, yet the value's name must come back as
  // the file spells it.
  ASSERT_TRUE(FindRegistryKey(registry, u"SOFTWARE\\maxis\\THE SIMS", values));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, u"InstallPath");  // CRLF line ends are read too
  EXPECT_EQ(values[0].data, Utf16(u"C:\\Sims", true));
}

// `value_count` is compared only when `found` is true, so the rows for missing keys just put 0
// there.
struct PathCase {
  const char* name;
  std::u16string path;
  bool found;
  size_t value_count;
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) {
  return out << c.name;
}

class WineRegistryPaths : public ::testing::TestWithParam<PathCase> {};

// One registry serves all the paths. It holds ordinary keys, a key with an escaped bracket in its
// name, and three keys marked `#link` whose hex(6) value names the target to continue from.
TEST_P(WineRegistryPaths, FindTheKey) {
  const WineRegistry registry = ParseWineRegistry(
      kHeader +
      "[Software\\\\Maxis\\\\The Sims] 0\n\"A\"=\"1\"\n\"B\"=\"2\"\n\n"
      "[Software\\\\Odd\\]a] 0\n\"C\"=\"3\"\n\n"
      "[Software\\\\Wow6432Node\\\\Link] 0\n#time=1\n#link\n"
      "\"SymbolicLinkValue\"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,\\\n"
      "  5c,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,6f,00,66,00,74,00,\\\n"
      "  77,00,61,00,72,00,65,00,5c,00,4d,00,61,00,78,00,69,00,73,00\n\n"
      "[Software\\\\Loop] 0\n#link\n"
      "\"SymbolicLinkValue\"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,\\\n"
      "  5c,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,6f,00,66,00,74,00,\\\n"
      "  77,00,61,00,72,00,65,00,5c,00,4c,00,6f,00,6f,00,70,00\n\n"
      "[Software\\\\Away] 0\n#link\n"
      "\"SymbolicLinkValue\"=hex(6):5c,00,55,00,73,00,65,00,72,00\n");
  // The vector starts with one element, so a key found without values has to clear it: a count of
  // 0 fails if the old element stays.
  std::vector<RegistryValue> values{RegistryValue{}};
  EXPECT_EQ(FindRegistryKey(registry, GetParam().path, values), GetParam().found);
  if (GetParam().found) {
    EXPECT_EQ(values.size(), GetParam().value_count);
  }
}

// Extra backslashes count as one separator or none, and a parent such as `Software\Maxis` is a key
// although no section names it. `Software\Max` must fail because whole components are compared,
// not leading text. A link that leads back to itself has to end as a missing key instead of
// looping.
INSTANTIATE_TEST_SUITE_P(
    Table, WineRegistryPaths,
    ::testing::Values(PathCase{"Exact", u"Software\\Maxis\\The Sims", true, 2},
                      PathCase{"TrailingBackslash", u"Software\\Maxis\\The Sims\\", true, 2},
                      PathCase{"DoubledBackslash", u"Software\\\\Maxis\\The Sims", true, 2},
                      PathCase{"ParentWithoutValuesOfItsOwn", u"Software\\Maxis", true, 0},
                      PathCase{"Root", u"", true, 0},
                      PathCase{"Missing", u"Software\\Maxis\\Other", false, 0},
                      PathCase{"PrefixOfANameIsNoKey", u"Software\\Max", false, 0},
                      PathCase{"ForwardSlashIsNoSeparator", u"Software/Maxis/The Sims", false, 0},
                      PathCase{"EscapedBracketInAKeyName", u"Software\\Odd]a", true, 1},
                      PathCase{"LinkIsFollowed", u"Software\\Wow6432Node\\Link\\The Sims", true, 2},
                      PathCase{"LinkCycleEnds", u"Software\\Loop\\X", false, 0},
                      PathCase{"LinkOutOfTheFileIsMissing", u"Software\\Away", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WineRegistry, DeepKeyNeedsMemoryOnlyInProportionToTheFile) {
  // 100000 nested components in a 300 KB file: listing every key above it
  // as a path of its own would take gigabytes.
  std::string path;
  // Each pass adds three characters, a letter and an escaped backslash. Full paths for each level
  // would have about 2, 4, 6 and so on up to 200000 characters, some ten billion in total.
  for (int i = 0; i < 100000; ++i) path += "a\\\\";
  const WineRegistry registry = ParseWineRegistry(kHeader + "[" + path + "b] 0\n\"V\"=\"x\"\n");
  std::vector<RegistryValue> values{RegistryValue{}};
  EXPECT_TRUE(FindRegistryKey(registry, u"a\\a", values));
  // A key halfway down exists only as a parent, so it is found with no values and the element put
  // in beforehand must be gone.
  EXPECT_TRUE(values.empty());
  // `b` exists only at the very bottom; a search that matched the last component alone would
  // wrongly find it.
  EXPECT_FALSE(FindRegistryKey(registry, u"b", values));
}

TEST(WineRegistry, TextWithoutTheHeaderIsNoRegistry) {
  // The section and its value are well formed, so the first line alone decides that nothing is
  // read.
  const WineRegistry registry = ParseWineRegistry("REGEDIT4\n[Software\\\\Maxis] 0\n\"A\"=\"1\"\n");
  std::vector<RegistryValue> values;
  EXPECT_FALSE(FindRegistryKey(registry, u"Software\\Maxis", values));
  EXPECT_TRUE(registry.keys.empty());
}

TEST(WineRegistry, HeaderLinesGiveTheRootAndTheArchitecture) {
  // The header is enough by itself: root and architecture are filled in although the text holds no
  // key.
  const WineRegistry win64 = ParseWineRegistry(kHeader);
  EXPECT_EQ(win64.relative_to, u"REGISTRY\\Machine");
  EXPECT_TRUE(win64.win64);
  const WineRegistry win32 = ParseWineRegistry(
      "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n"
      "\n#arch=win32\n");
  EXPECT_EQ(win32.relative_to, u"REGISTRY\\User\\.Default");
  EXPECT_FALSE(win32.win64);
}

TEST(WineRegistry, UnescapingNeverReadsPastTheText) {
  // Escapes cut off at the end of the text.
  EXPECT_EQ(UnescapeRegistryText("a\\"), u"a\\");
  // `\x` with no digit after it loses its backslash and keeps the letter.
  EXPECT_EQ(UnescapeRegistryText("a\\x"), u"ax");
  // A single digit is enough when the text ends there, giving U+0004.
  EXPECT_EQ(UnescapeRegistryText("\\x4"), u"\x04");
  // Digits without an `x` are octal: 101 is 64 + 1 = 65, the letter A.
  EXPECT_EQ(UnescapeRegistryText("\\101"), u"A");
  // C3 starts a two-byte UTF-8 sequence whose second byte is absent, so the replacement character
  // stands in for it.
  EXPECT_EQ(UnescapeRegistryText("\xC3"), u"\uFFFD");
}

// Prefixes with registry files written by the test, read through the
// provider as ReadRegValue reads them.
class WineProviderOnFiles : public ::testing::Test {
 protected:
  // Binary mode keeps the line ends exactly as given on all platforms. The provider already exists
  // when this runs, so it must pick up files written after its construction.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(prefix_.path() + "/" + file, std::ios::binary) << text;
  }

  struct Read {
    int32_t status;
    RegValue value;
  };
  Read ReadValue(const std::string& root, const std::string& key, const std::string& name) {
    Read read{0, RegValue{}};
    // Goes through ReadRegValue with "dflt" as the default, so a failed read shows both in the
    // status and as that text.
    read.status = ReadRegValue(provider_, root, key, name, "S", std::string("dflt"), read.value);
    // Checked after failed reads too: whichever way the read ends, the key it opened must have
    // been closed.
    EXPECT_EQ(provider_.OpenKeyCount(), 0u);
    return read;
  }

  // Must stay declared before `provider_`, whose initializer uses its path; members are built in
  // order of declaration.
  vellmora::testing::TempFolder prefix_;
  WineProvider provider_{prefix_.path()};
};

TEST_F(WineProviderOnFiles, EachRootReadsItsFile) {
  // The same key stands under Wow6432Node and directly under Software with different text, so the
  // value read tells which of the two was used.
  Write("system.reg", kHeader +
                          "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims] 0\n\"P\"=\"32-bit\"\n"
                          "[Software\\\\Maxis\\\\The Sims] 0\n\"P\"=\"64-bit\"\n"
                          "[Software\\\\Only64] 0\n\"P\"=\"plain\"\n"
                          "[System\\\\Setup] 0\n\"P\"=\"system\"\n");
  Write("user.reg",
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"
        "\n\n#arch=win64\n\n[Software\\\\Maxis] 0\n\"P\"=\"user\"\n");
  Write("userdef.reg",
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n"
        "#arch=win64\n\n[Software\\\\Maxis] 0\n\"P\"=\"default user\"\n");
  struct Row {
    std::string root, key;
    int32_t status;
    std::string value;
  };
  // On this win64 prefix HKLM's Software prefers the Wow6432Node copy and falls back to the plain
  // key, as `Only64` shows. A leading backslash gives 161 instead of 2, while a doubled one after
  // `.DEFAULT` is accepted. Under HKU the user's own identifier is not found, although user.reg
  // names it as its root.
  const std::vector<Row> rows = {
      {"HKLM", "Software\\Maxis\\The Sims\\", 0, "32-bit"},
      {"HKLM", "SOFTWARE\\maxis\\the sims", 0, "32-bit"},
      {"HKLM", "Software\\Only64", 0, "plain"},
      {"HKLM", "System\\Setup", 0, "system"},
      {"HKLM", "\\Software\\Maxis\\The Sims", 161, "dflt"},
      {"HKLM", "Software\\Missing", 2, "dflt"},
      {"HKCU", "Software\\Maxis", 0, "user"},
      {"HKU", ".Default\\Software\\Maxis", 0, "default user"},
      {"HKU", ".DEFAULT\\\\Software\\Maxis", 0, "default user"},
      {"HKU", "S-1-5-21-0-0-0-1000\\Software\\Maxis", 2, "dflt"},
      {"HKCR", "Software\\Maxis", 2, "dflt"},
      {"HKCC", "Software\\Maxis", 2, "dflt"},
      {"HKDD", "Software\\Maxis", 2, "dflt"},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, since all rows run through the same two checks.
    SCOPED_TRACE(row.root + "\\" + row.key);
    const Read read = ReadValue(row.root, row.key, "P");
    EXPECT_EQ(read.status, row.status);
    EXPECT_EQ(read.value, RegValue(row.value));
  }
}

TEST_F(WineProviderOnFiles, Win32PrefixHasNoWow64Node) {
  Write("system.reg",
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n\n"
        "[Software\\\\Wow6432Node\\\\Maxis] 0\n\"P\"=\"node\"\n");
  // With `#arch=win32` there is no redirection: the key under the node is not found through the
  // plain path, only when the node is spelled out.
  EXPECT_EQ(ReadValue("HKLM", "Software\\Maxis", "P").status, 2);
  EXPECT_EQ(ReadValue("HKLM", "Software\\Wow6432Node\\Maxis", "P").status, 0);
}

TEST_F(WineProviderOnFiles, MissingOrForeignFilesReportAMissingKey) {
  // No file exists yet. The one written next is still found unreadable through the same provider,
  // and both cases give the same status as a key that is simply absent.
  EXPECT_EQ(ReadValue("HKLM", "Software", "P").status, 2);
  Write("system.reg", "this is not a registry\n[Software] 0\n\"P\"=\"x\"\n");
  EXPECT_EQ(ReadValue("HKLM", "Software", "P").status, 2);
}

TEST_F(WineProviderOnFiles, QueriesReportTheSizeNeeded) {
  Write("system.reg", kHeader + "[Software\\\\K] 0\n\"T\"=\"abc\"\n\"D\"=dword:00000001\n");
  KeyHandle key = 0;
  ASSERT_EQ(provider_.OpenKey(0x80000002u, "Software\\K", key), 0);
  uint8_t data[8] = {};
  // "abc" and its terminator need 4 bytes, so 3 is one too few: the call must fail and put 4 in
  // `size`. The lower-case name also checks that case is ignored.
  uint32_t size = 3;
  EXPECT_EQ(provider_.QueryValue(key, "t", data, size), kErrorMoreData);
  EXPECT_EQ(size, 4u);
  // `size` is both the room offered and the size reported, so it is set before the next call. An
  // exact fit must succeed.
  size = 4;
  EXPECT_EQ(provider_.QueryValue(key, "T", data, size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4), std::string("abc\0", 4));
  size = 8;
  EXPECT_EQ(provider_.QueryValue(key, "Missing", data, size), kErrorFileNotFound);
  EXPECT_EQ(provider_.CloseKey(key), 0);
  // A closed handle gives status 6 to a second close and to a query alike, rather than reaching
  // the old key.
  EXPECT_EQ(provider_.CloseKey(key), 6);  // already closed
  EXPECT_EQ(provider_.QueryValue(key, "T", data, size), 6);
}

// Files larger than the settings' size cap are not read: the registry's keys
// and the profile's values read as missing. The same files before they grow
// (sparse, with zeros) past the cap are read, so the size alone decides.
TEST_F(WineProviderOnFiles, FilesOverTheSizeCapAreNotRead) {
  const std::string ini = prefix_.path() + "/settings.ini";
  Write("system.reg", kHeader + "[Software\\\\K] 0\n\"T\"=\"abc\"\n");
  Write("settings.ini", "[Game]\nT=abc\n");
  // The small size has to come first, because the files are grown in place and never shrunk. It
  // also means the second round must not be answered from what the first one read.
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "over the cap" : "small");
    if (over) {
      // One byte over the cap, the smallest size that must be refused.
      const auto size = static_cast<uintmax_t>(kMaxSettingsFileBytes + 1);
      std::filesystem::resize_file(prefix_.path() + "/system.reg", size);
      std::filesystem::resize_file(ini, size);
    }
    const RegValue expected = std::string(over ? "dflt" : "abc");
    const Read value = ReadValue("HKLM", "Software\\K", "T");
    EXPECT_EQ(value.status, over ? kErrorFileNotFound : 0);
    EXPECT_EQ(value.value, expected);
    RegValue text;
    // A profile read reports status 0 even when the value is missing, so only the default text
    // shows that the file was not read.
    EXPECT_EQ(ReadRegValue(provider_, ini, "Game", "T", "S", std::string("dflt"), text), 0);
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
}  // namespace vellmora::settings
