// The reading rules of ReadRegValue and RootKeyFromName against a fake
// provider: the root table, the type letters, the status values, the result
// slot and the calls made, including that every opened key is closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/read_value.hpp"
#include "settings/provider.hpp"
#include "tests/settings/fake_provider.hpp"

namespace vellmora::settings {
namespace {

using testing::Bytes;
using testing::FakeProvider;
using Calls = std::vector<std::string>;

// The fake keeps its registry under root code and path, so these codes must equal what
// RootKeyFromName returns for HKLM and HKCU. kOpenSims below spells the first one out again as
// text; the two have to change together.
constexpr uint32_t kHKLM = 0x80000002u;
constexpr uint32_t kHKCU = 0x80000001u;
// The trailing backslash belongs to the lookup: setup functions store the key under this exact
// string, and the expected open call shows the path reaching the provider with the backslash still
// on it.
const std::string kSims = "Software\\Maxis\\The Sims\\";
const std::string kOpenSims = "open 80000002 " + kSims;

// A slot value no row expects, so that a row shows the default was stored.
const RegValue kUntouched = int32_t{-12345};

// One call of ReadRegValue: the state set up beforehand, the six inputs, and the three outcomes
// compared afterwards. The fields are filled by position, so a new one in the middle would shift
// the values in the rows of both suites below.
struct RuleCase {
  const char* name;
  // May be null, which leaves the fake with no keys and no files; the rows on missing keys use
  // that.
  std::function<void(FakeProvider&)> setup;
  // When root names a file instead of a registry root, key_path serves as the section and
  // value_name as the key within it.
  std::string root, key_path, value_name, type;
  RegValue default_value;
  int32_t status;
  RegValue result;
  // The complete trace in order, so an extra, missing or reordered provider call fails the row
  // even when status and result are right.
  Calls calls;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing row would be shown as a dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
  return out << c.name;
}

// Adding the value also makes its key openable, so rows that need a key without values insert into
// p.keys directly instead.
void SimsValue(FakeProvider& p, Bytes bytes) {
  p.AddValue(kHKLM, kSims, "InstallPath", std::move(bytes));
}

// The text has 13 characters and its terminating zero makes 14 bytes, which is where the size in
// "query InstallPath 14" comes from.
void SimsText(FakeProvider& p) {
  SimsValue(p, FakeProvider::TextWithZero("C:\\Games\\Sims"));
}

// Shared by the Registry and ProfileFile suites below, so a change to the test body has to suit
// both kinds of root.
class ReadRegValueRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ReadRegValueRules, StatusResultAndCalls) {
  const RuleCase& c = GetParam();
  FakeProvider provider;
  // Calling an empty std::function throws std::bad_function_call, so rows with a null setup need
  // this test.
  if (c.setup) c.setup(provider);
  // Starting from a value foreign to the table tells "the default was stored" apart from "the slot
  // was never written", which a default-constructed slot could hide.
  RegValue slot = kUntouched;
  const int32_t status =
      ReadRegValue(provider, c.root, c.key_path, c.value_name, c.type, c.default_value, slot);
  // These are EXPECT and not ASSERT checks, so that one run of a failing row shows its status,
  // slot and trace together.
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(slot, c.result) << "slot holds " << ValueText(slot);
  EXPECT_EQ(provider.calls, c.calls);
  // Checked apart from the trace because it also holds for rows whose close reports an error: a
  // failing close code must not leave the fake's count above zero.
  EXPECT_EQ(provider.open_keys, 0) << "a key was left open";
}

// Typed as std::string because a bare literal is a char pointer, which also converts to bool, and
// RegValue can hold a bool.
const std::string kNoName = "No Name";

// The letter decides the queries. S asks twice, first with size 0 to learn the length and then
// with that length, and drops the last byte whatever it is: "C:\Sims" stored without a zero is 7
// bytes and yields "C:\Sim". B asks once with 2 bytes and D once with 4; shorter data leaves the
// upper bytes zero, so 34 12 read as D gives 0x1234, while longer data fails with kErrorMoreData
// and keeps the default. A length of 0 skips the second query and also keeps the default, but with
// status 0.
INSTANTIATE_TEST_SUITE_P(
    Registry, ReadRegValueRules,
    ::testing::Values(
        RuleCase{"TextDropsItsTerminatingZero", SimsText, "HKLM", kSims, "InstallPath", "S",
                 kNoName, 0, std::string("C:\\Games\\Sims"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        RuleCase{"LowerCaseRootAndLetter", SimsText, "hklm", kSims, "InstallPath", "s", kNoName,
                 0, std::string("C:\\Games\\Sims"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        RuleCase{"MixedCaseRoot", SimsText, "Hklm", kSims, "InstallPath", "S", kNoName, 0,
                 std::string("C:\\Games\\Sims"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        RuleCase{"TrailingBackslashIsKeptInTheText",
                 [](FakeProvider& p) { SimsValue(p, FakeProvider::TextWithZero("C:\\Sims\\")); },
                 "HKLM", kSims, "InstallPath", "S", kNoName, 0, std::string("C:\\Sims\\"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 9", "close"}},
        RuleCase{"EmptyTextIsOneZeroByte",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0}); }, "HKLM", kSims, "InstallPath",
                 "S", kNoName, 0, std::string(""),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 1", "close"}},
        RuleCase{"NoDataKeepsTheDefaultAndReturnsZero",
                 [](FakeProvider& p) { SimsValue(p, Bytes{}); }, "HKLM", kSims, "InstallPath",
                 "S", kNoName, 0, kNoName, Calls{kOpenSims, "query InstallPath 0", "close"}},
        RuleCase{"TextWithoutZeroLosesItsLastCharacter",
                 [](FakeProvider& p) { SimsValue(p, FakeProvider::Text("C:\\Sims")); }, "HKLM",
                 kSims, "InstallPath", "S", kNoName, 0, std::string("C:\\Sim"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 7", "close"}},
        RuleCase{"TextIsTakenFromTheCodePage",
                 [](FakeProvider& p) { SimsValue(p, Bytes{'C', 'a', 'f', 0xE9, 0x80, 0}); },
                 "HKLM", kSims, "InstallPath", "S", kNoName, 0,
                 std::string("Caf\xC3\xA9\xE2\x82\xAC"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 6", "close"}},
        RuleCase{"TextFailingOnTheSecondQueryKeepsTheDefault",
                 [](FakeProvider& p) {
                   // The value has to exist so that the first query can report its length of 14,
                   // which the second query then passes on.
                   SimsText(p);
                   // One code for each of the two queries. The trace shows that kErrorMoreData
                   // from the size query does not stop the read, whereas the same code from the
                   // second query becomes the status and leaves the default in the slot.
                   p.forced_query_codes = {kErrorMoreData, kErrorMoreData};
                 },
                 "HKLM", kSims, "InstallPath", "S", kNoName, kErrorMoreData, kNoName,
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        RuleCase{"MissingKeyReturnsTheOpenCodeAndClosesNothing", nullptr, "HKLM", kSims,
                 "InstallPath", "S", kNoName, kErrorFileNotFound, kNoName, Calls{kOpenSims}},
        RuleCase{"MissingValueClosesTheKey",
                 [](FakeProvider& p) { p.keys[{kHKLM, kSims}]; }, "HKLM", kSims, "InstallPath",
                 "S", kNoName, kErrorFileNotFound, kNoName,
                 Calls{kOpenSims, "query InstallPath 0", "close"}},
        RuleCase{"BooleanFromOneByteKeepsTheHighByteZero",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0x01}); }, "HKLM", kSims,
                 "InstallPath", "B", false, 0, true,
                 Calls{kOpenSims, "query InstallPath 2", "close"}},
        RuleCase{"BooleanSeesTheHighByte",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0x00, 0x01}); }, "HKLM", kSims,
                 "InstallPath", "B", false, 0, true,
                 Calls{kOpenSims, "query InstallPath 2", "close"}},
        RuleCase{"BooleanOfTwoZeroBytesIsFalse",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0x00, 0x00}); }, "HKLM", kSims,
                 "InstallPath", "b", true, 0, false,
                 Calls{kOpenSims, "query InstallPath 2", "close"}},
        RuleCase{"BooleanFromThreeBytesIsTooLarge",
                 [](FakeProvider& p) { SimsValue(p, Bytes{1, 2, 3}); }, "HKLM", kSims,
                 "InstallPath", "B", false, kErrorMoreData, false,
                 Calls{kOpenSims, "query InstallPath 2", "close"}},
        RuleCase{"IntegerFromTwoBytesKeepsTheUpperBytesZero",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0x34, 0x12}); }, "HKLM", kSims,
                 "InstallPath", "D", int32_t{0}, 0, int32_t{0x1234},
                 Calls{kOpenSims, "query InstallPath 4", "close"}},
        RuleCase{"IntegerIsLittleEndianAndSigned",
                 [](FakeProvider& p) { SimsValue(p, Bytes{0xFE, 0xFF, 0xFF, 0xFF}); }, "HKLM",
                 kSims, "InstallPath", "d", int32_t{0}, 0, int32_t{-2},
                 Calls{kOpenSims, "query InstallPath 4", "close"}},
        RuleCase{"IntegerFromEightBytesIsTooLarge",
                 [](FakeProvider& p) { SimsValue(p, Bytes(8, 1)); }, "HKLM", kSims,
                 "InstallPath", "D", int32_t{7}, kErrorMoreData, int32_t{7},
                 Calls{kOpenSims, "query InstallPath 4", "close"}},
        RuleCase{"TextReadsTheBytesOfAnyValue",
                 [](FakeProvider& p) { SimsValue(p, Bytes{'*', 0, 0, 0}); }, "HKLM", kSims,
                 "InstallPath", "S", kNoName, 0, std::string("*\0\0", 3),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 4", "close"}},
        RuleCase{"UnlistedLetterOpensAndClosesOnly", SimsText, "HKLM", kSims, "InstallPath",
                 "X", kNoName, 0, kNoName, Calls{kOpenSims, "close"}},
        RuleCase{"LongerTypeTextSelectsNothing", SimsText, "HKLM", kSims, "InstallPath", "SZ",
                 kNoName, 0, kNoName, Calls{kOpenSims, "close"}},
        RuleCase{"UnlistedLetterReturnsTheCloseCode",
                 [](FakeProvider& p) {
                   // A readable value is present on purpose: the default in the result then proves
                   // that the letter X queried nothing, and not that there was nothing to find.
                   SimsText(p);
                   // With no query made, the code of the close is the one left to return, so 6
                   // comes out as the status.
                   p.close_code = 6;
                 },
                 "HKLM", kSims, "InstallPath", "X", kNoName, 6, kNoName,
                 Calls{kOpenSims, "close"}},
        RuleCase{"CloseCodeEndsASuccessfulRead",
                 [](FakeProvider& p) {
                   // Same stored text as in the plain read, so the close code is the sole
                   // difference between the two rows.
                   SimsText(p);
                   // The close code replaces the query's 0 although the text has already been
                   // stored. A nonzero status therefore does not mean that the slot holds the
                   // default.
                   p.close_code = 6;
                 },
                 "HKLM", kSims, "InstallPath", "S", kNoName, 6, std::string("C:\\Games\\Sims"),
                 Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        RuleCase{"FailedQueryReturnsItsCodeNotTheClose",
                 [](FakeProvider& p) {
                   // Indexing the map inserts a key with no values, so the open succeeds and the
                   // failure comes from the query.
                   p.keys[{kHKLM, kSims}];
                   // A failed query takes precedence: its kErrorFileNotFound is returned and this
                   // 6 is dropped, yet the trace still requires the close. Together with the two
                   // rows before it, this fixes which code wins in each situation.
                   p.close_code = 6;
                 },
                 "HKLM", kSims, "InstallPath", "D", int32_t{1}, kErrorFileNotFound, int32_t{1},
                 Calls{kOpenSims, "query InstallPath 4", "close"}},
        RuleCase{"FullRootNameIsNoRoot", SimsText, "HKEY_LOCAL_MACHINE", kSims, "InstallPath",
                 "S", kNoName, kStatusNotCalled, kNoName, Calls{"find HKEY_LOCAL_MACHINE"}},
        RuleCase{"EmptyRootIsNoRoot", nullptr, "", kSims, "InstallPath", "S", kNoName,
                 kStatusNotCalled, kNoName, Calls{"find "}},
        RuleCase{"CurrentUserRoot",
                 [](FakeProvider& p) { p.AddValue(kHKCU, "Software", "V", Bytes{5, 0, 0, 0}); },
                 "hkcu", "Software", "V", "D", int32_t{0}, 0, int32_t{5},
                 Calls{"open 80000001 Software", "query V 4", "close"}},
        RuleCase{"UsersRoot", nullptr, "HKU", "K", "V", "S", kNoName, kErrorFileNotFound,
                 kNoName, Calls{"open 80000003 K"}},
        RuleCase{"DynDataRoot", nullptr, "HKDD", "K", "V", "S", kNoName, kErrorFileNotFound,
                 kNoName, Calls{"open 80000006 K"}},
        RuleCase{"CurrentConfigRoot", nullptr, "HKCC", "K", "V", "S", kNoName,
                 kErrorFileNotFound, kNoName, Calls{"open 80000005 K"}},
        RuleCase{"ClassesRoot", nullptr, "hkcr", "K", "V", "S", kNoName, kErrorFileNotFound,
                 kNoName, Calls{"open 80000000 K"}},
        RuleCase{"KeyPathAndNameGoToTheProviderUnchanged",
                 [](FakeProvider& p) {
                   // The two bytes C3 A9 are one accented letter in UTF-8. Both names must arrive
                   // byte for byte, unlike text data, which is converted from the code page on its
                   // way out.
                   p.AddValue(kHKLM, "Software\\Caf\xC3\xA9\\", "N\xC3\xA9", Bytes{1, 0});
                 },
                 "HKLM", "Software\\Caf\xC3\xA9\\", "N\xC3\xA9", "B", false, 0, true,
                 Calls{"open 80000002 Software\\Caf\xC3\xA9\\", "query N\xC3\xA9 2", "close"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Matches no root name, so RootKeyFromName goes on to search for a file; that is the "find" entry
// leading each trace below.
const std::string kIni = "/games/sims.ini";

// The fake looks profile entries up as "section/key", so "Game/Folder" answers a read of key_path
// "Game" and value_name "Folder".
void IniFile(FakeProvider& p) {
  // Without this entry the search would fail and the rows would end with kStatusNotCalled, as
  // FullRootNameIsNoRoot does above.
  p.files.insert(kIni);
  p.profile["Game/Folder"] = "C:\\Sims";
  p.profile["Game/Count"] = "42";
  // Longer than the 255-character buffer. One place goes to the terminating zero, so 254
  // characters come back, and the row still expects status 0.
  p.profile["Game/Long"] = std::string(300, 'x');
  // E9 is a single byte in the Windows code page; the row expects it back as the UTF-8 pair C3 A9.
  p.profile["Game/Accent"] = "Caf\xE9";
}

// A file root makes one profile call after the search and opens no key, so there is nothing to
// close. S passes the default along as text, so true becomes "true" and -5 becomes "-5". The D, B
// and Q rows read an integer with a fixed default of 0 and ignore the row's own:
// MissingIntegerIsZero offers 9 and gets 0. B stores the integer 42 here and not a boolean. A
// missing key is no error; its row has status 0.
INSTANTIATE_TEST_SUITE_P(
    ProfileFile, ReadRegValueRules,
    ::testing::Values(
        RuleCase{"TextOfAKey", IniFile, kIni, "Game", "Folder", "S", kNoName, 0,
                 std::string("C:\\Sims"),
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Folder default=No Name size=255"}},
        RuleCase{"MissingKeyGivesTheDefaultAsText", IniFile, kIni, "Game", "Missing", "S", kNoName,
                 0, kNoName,
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Missing default=No Name size=255"}},
        RuleCase{"BooleanDefaultBecomesText", IniFile, kIni, "Game", "Missing", "S", true, 0,
                 std::string("true"),
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Missing default=true size=255"}},
        RuleCase{"IntegerDefaultBecomesText", IniFile, kIni, "Game", "Missing", "s", int32_t{-5}, 0,
                 std::string("-5"),
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Missing default=-5 size=255"}},
        RuleCase{"LongValueYieldsItsFirst254Characters", IniFile, kIni, "Game", "Long", "S",
                 kNoName, 0, std::string(254, 'x'),
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Long default=No Name size=255"}},
        RuleCase{"TextIsTakenFromTheCodePage", IniFile, kIni, "Game", "Accent", "S", kNoName, 0,
                 std::string("Caf\xC3\xA9"),
                 Calls{"find " + kIni,
                       "profile-string " + kIni + " [Game] Accent default=No Name size=255"}},
        RuleCase{"OtherLetterReadsAnInteger", IniFile, kIni, "Game", "Count", "D", kNoName, 0,
                 int32_t{42},
                 Calls{"find " + kIni, "profile-int " + kIni + " [Game] Count default=0"}},
        RuleCase{"BooleanLetterAlsoReadsAnInteger", IniFile, kIni, "Game", "Count", "B", false, 0,
                 int32_t{42},
                 Calls{"find " + kIni, "profile-int " + kIni + " [Game] Count default=0"}},
        RuleCase{"MissingIntegerIsZero", IniFile, kIni, "Game", "Missing", "Q", int32_t{9}, 0,
                 int32_t{0},
                 Calls{"find " + kIni, "profile-int " + kIni + " [Game] Missing default=0"}},
        RuleCase{"FileNamedLikeTheFullRootNameIsAProfile",
                 [](FakeProvider& p) { p.files.insert("HKEY_LOCAL_MACHINE"); },
                 "HKEY_LOCAL_MACHINE", kSims, "InstallPath", "S", kNoName, 0, kNoName,
                 Calls{"find HKEY_LOCAL_MACHINE", "profile-string HKEY_LOCAL_MACHINE [" + kSims +
                                                      "] InstallPath default=No Name size=255"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A code of 0 means that the name is no root and 1 that it is an existing file; the remaining
// codes are registry roots with the high bit set, so the three outcomes cannot collide.
struct RootCase {
  const char* name;
  std::string root;
  uint32_t code;
};

std::ostream& operator<<(std::ostream& out, const RootCase& c) {
  return out << c.name;
}

class RootNames : public ::testing::TestWithParam<RootCase> {};

// One file exists in the fake, so settings.ini and missing.ini differ in nothing but the outcome
// of the search.
TEST_P(RootNames, GiveTheirCode) {
  FakeProvider provider;
  provider.files.insert("settings.ini");
  EXPECT_EQ(RootKeyFromName(GetParam().root, provider), GetParam().code);
}

// Names match whole and without regard to case: "hKu" is found, but " HKLM" with its leading space
// is not. The codes do not follow the order of the rows, since DynData is 6 and CurrentConfig 5;
// take care when adding a row between them.
INSTANTIATE_TEST_SUITE_P(Table, RootNames,
                         ::testing::Values(RootCase{"CurrentUser", "HKCU", 0x80000001u},
                                           RootCase{"LocalMachine", "HKLM", 0x80000002u},
                                           RootCase{"Users", "HKU", 0x80000003u},
                                           RootCase{"DynData", "HKDD", 0x80000006u},
                                           RootCase{"CurrentConfig", "HKCC", 0x80000005u},
                                           RootCase{"ClassesRoot", "HKCR", 0x80000000u},
                                           RootCase{"LowerCase", "hkcc", 0x80000005u},
                                           RootCase{"MixedCase", "hKu", 0x80000003u},
                                           RootCase{"PerformanceDataHasNoName", "HKPD", 0},
                                           RootCase{"FullNameIsNoName", "HKEY_CURRENT_USER", 0},
                                           RootCase{"NameWithSpaces", " HKLM", 0},
                                           RootCase{"ExistingFile", "settings.ini", 1},
                                           RootCase{"MissingFile", "missing.ini", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may reuse the name RootNames because the parameterised suite is registered as
// Table/RootNames.
TEST(RootNames, NamesAreComparedBeforeAnyFileSearch) {
  FakeProvider provider;
  // A file with the name of a root: if the search came first, the result would be 1.
  provider.files.insert("HKLM");
  EXPECT_EQ(RootKeyFromName("HKLM", provider), 0x80000002u);
  // The code alone would not show a needless search whose result was discarded; the empty trace
  // does.
  EXPECT_TRUE(provider.calls.empty());
}

struct TextCase {
  RegValue value;
  std::string text;
};

// The same conversion supplies the text default of a profile read, so a change in these spellings
// would also change what callers get for a missing key.
TEST(ValueText, GivesWhatATextSlotReceives) {
  // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  const std::vector<TextCase> cases = {
      {std::string("C:\\Games\\"), "C:\\Games\\"},
      {true, "true"},
      {false, "false"},
      {int32_t{0}, "0"},
      {int32_t{-2147483647 - 1}, "-2147483648"},
      {int32_t{42}, "42"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ValueText(c.value), c.text);
}

}  // namespace
}  // namespace vellmora::settings
