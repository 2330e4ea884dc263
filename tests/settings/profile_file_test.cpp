// Profile files read through ReadRegValue: on Windows builds by the Win32
// profile functions, elsewhere by our own reader; Windows builds also hold
// our reader to the same table, so both must agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/read_value.hpp"
#include "settings/profile_file.hpp"
#include "settings/provider.hpp"
#include "settings/wine_provider.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

// 300 characters, longer than a read returns. The first 254 are all 150 a's and 104 of the b's,
// and the change of letter shows which end was cut off.
const std::string kLong = std::string(150, 'a') + std::string(150, 'b');

// One file for all the cases; 8-bit text, CRLF line ends as Windows writes.
std::string IniText() {
  // One string of exact bytes. The TopLevel line belongs to no section, and the line under
  // [Accents] holds single bytes above 0x7F that are not valid UTF-8, so it must be read by code
  // page.
  return "; a comment line\r\n"
         "TopLevel=before any section\r\n"
         "[Game]\r\n"
         "InstallPath=C:\\Games\\The Sims\\\r\n"
         "  Spaced Key   =   spaced value   \r\n"
         "Quoted=\"  quoted with spaces  \"\r\n"
         "Single='single'\r\n"
         "Unbalanced=\"open\r\n"
         "Inner=a \"b\" c\r\n"
         "Empty=\r\n"
         "Number=42\r\n"
         "Negative=-7\r\n"
         "Leading=  17abc\r\n"
         "NotNumber=abc\r\n"
         "QuotedNumber=\"23\"\r\n"
         "Long=" +
         kLong +
         "\r\n"
         "Twice=first\r\n"
         "Twice=second\r\n"
         "Equals=a=b\r\n"
         "\r\n"
         "[Other Section]\r\n"
         "Key=other\r\n"
         "[Accents]\r\n"
         "Caf\xE9=Cr\xE8me\r\n";
}

struct IniCase {
  const char* name;
  std::string section, key, type;
  RegValue default_value;
  RegValue expected;
  // The root: the file's path, its name as written here.
  std::string file = "settings.ini";
};

std::ostream& operator<<(std::ostream& out, const IniCase& c) {
  return out << c.name;
}

class ProfileFiles : public ::testing::TestWithParam<IniCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new vellmora::testing::TempFolder;
    const std::string text = IniText();
    folder_->Write("settings.ini", fixture::Bytes(text.begin(), text.end()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Runs the current row through one provider; both tests share it, so a difference between the
  // two readers fails one of them. Status 0 is expected even where the default comes back, because
  // a missing key in a profile file is no error.
  void Check(Provider& provider) {
    const IniCase& c = GetParam();
    RegValue slot = int32_t{-12345};
    const std::string root = folder_->path() + "/" + c.file;
    EXPECT_EQ(ReadRegValue(provider, root, c.section, c.key, c.type, c.default_value, slot), 0);
    EXPECT_EQ(slot, c.expected) << "read " << ValueText(slot);
  }

  static vellmora::testing::TempFolder* folder_;
};

vellmora::testing::TempFolder* ProfileFiles::folder_ = nullptr;

TEST_P(ProfileFiles, ThroughThePlatform) {
  Check(PlatformProvider());
}

TEST_P(ProfileFiles, ThroughOurReader) {
  WineProvider ours;
  Check(ours);
}

const std::string kNoName = "No Name";
using S = std::string;

// A missing text gives the default, trimmed at its end and with true written out, while a missing
// number gives 0 even when the default is 5. The letters D, B and x all read a number. A text is
// cut to 254 characters, one less than the 255 bytes of the buffer, to leave room for the ending
// zero. Names and values pass through ReadRegValue as UTF-8, so the bytes C3 A9 in a row find the
// single byte E9 in the file.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileFiles,
    ::testing::Values(
        IniCase{"Text", "Game", "InstallPath", "S", kNoName, S("C:\\Games\\The Sims\\")},
        IniCase{"NamesWithoutRegardToCase", "GAME", "installpath", "s", kNoName,
                S("C:\\Games\\The Sims\\")},
        IniCase{"SpacesAroundNamesAndValuesTrimmed", "Game", "Spaced Key", "S", kNoName,
                S("spaced value")},
        IniCase{"DoubleQuotesRemovedSpacesInsideKept", "Game", "Quoted", "S", kNoName,
                S("  quoted with spaces  ")},
        IniCase{"SingleQuotesRemoved", "Game", "Single", "S", kNoName, S("single")},
        IniCase{"UnbalancedQuoteKept", "Game", "Unbalanced", "S", kNoName, S("\"open")},
        IniCase{"InnerQuotesKept", "Game", "Inner", "S", kNoName, S("a \"b\" c")},
        IniCase{"EmptyValueIsEmptyText", "Game", "Empty", "S", kNoName, S("")},
        IniCase{"FirstOfTwoEqualKeys", "Game", "Twice", "S", kNoName, S("first")},
        IniCase{"ValueRunsPastFurtherEquals", "Game", "Equals", "S", kNoName, S("a=b")},
        IniCase{"MissingKeyGivesTheDefault", "Game", "Missing", "S", kNoName, kNoName},
        IniCase{"MissingSectionGivesTheDefault", "Nowhere", "InstallPath", "S", kNoName, kNoName},
        IniCase{"KeyOfAnotherSectionIsMissing", "Game", "Key", "S", kNoName, kNoName},
        IniCase{"SectionNameWithASpace", "Other Section", "Key", "S", kNoName, S("other")},
        IniCase{"DefaultLosesTrailingSpaces", "Game", "Missing", "S", S("abc  "), S("abc")},
        IniCase{"BooleanDefaultAsText", "Game", "Missing", "S", true, S("true")},
        IniCase{"LongValueGivesItsFirst254Characters", "Game", "Long", "S", kNoName,
                S(kLong.substr(0, 254))},
        IniCase{"CodePageNamesAndValues", "Accents", "Caf\xC3\xA9", "S", kNoName,
                S("Cr\xC3\xA8me")},
        IniCase{"Integer", "Game", "Number", "D", int32_t{0}, int32_t{42}},
        IniCase{"NegativeInteger", "Game", "Negative", "D", int32_t{0}, int32_t{-7}},
        IniCase{"IntegerFromLeadingDigits", "Game", "Leading", "D", int32_t{0}, int32_t{17}},
        IniCase{"IntegerOfQuotedDigits", "Game", "QuotedNumber", "D", int32_t{0}, int32_t{23}},
        IniCase{"NoDigitsIsZero", "Game", "NotNumber", "D", int32_t{5}, int32_t{0}},
        IniCase{"EmptyIntegerIsZero", "Game", "Empty", "D", int32_t{5}, int32_t{0}},
        IniCase{"MissingIntegerIsZero", "Game", "Missing", "D", int32_t{5}, int32_t{0}},
        IniCase{"AnyOtherLetterReadsAnInteger", "Game", "Number", "B", false, int32_t{42}},
        IniCase{"IntegerWithoutRegardToCase", "game", "NUMBER", "x", kNoName, int32_t{42}},
        // The search takes the root's name without regard to case, and so
        // does the read: the file found is the file read.
        IniCase{"FileNameInAnotherLetterCase", "Game", "InstallPath", "S", kNoName,
                S("C:\\Games\\The Sims\\"), "SETTINGS.INI"},
        IniCase{"IntegerFromFileNameInAnotherLetterCase", "Game", "Number", "D", int32_t{0},
                int32_t{42}, "Settings.Ini"},
        // A wildcard finds the file, but no file is opened by it.
        IniCase{"WildcardRootReadsNoFile", "Game", "InstallPath", "S", kNoName, kNoName, "*.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileValues, KeysBeforeTheFirstSectionBelongToNoSection) {
  const std::string text = IniText();
  EXPECT_EQ(FindProfileValue(text, "", "TopLevel"), "before any section");
  EXPECT_EQ(FindProfileValue(text, "Game", "TopLevel"), std::nullopt);
  // Number stands under [Game], so the empty section name must not reach it: that name means the
  // lines above the first section, not the whole file.
  EXPECT_EQ(FindProfileValue(text, "", "Number"), std::nullopt);
}

TEST(ProfileValues, OnlyTheFirstSectionOfANameIsSearched) {
  // [a] is the same name as [A], so the search ends with the first of them: x is found, and z,
  // which stands in the second, is not.
  const std::string text = "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n";
  EXPECT_EQ(FindProfileValue(text, "a", "x"), "1");
  EXPECT_EQ(FindProfileValue(text, "a", "z"), std::nullopt);
}

TEST(ProfileValues, Utf8FileWithMarkIsReadAsText) {
  const std::string text = "\xEF\xBB\xBF[Accents]\nCaf\xC3\xA9=Cr\xC3\xA8me\n";
  // The mark at the start makes the text count as UTF-8. The key is asked for in UTF-8, yet the
  // value comes back in single bytes, E8 for the two bytes C3 A8; the UTF-8 results in the table
  // above are converted after this step.
  EXPECT_EQ(FindProfileValue(text, "Accents", "Caf\xC3\xA9"), "Cr\xE8me");
}

TEST(ProfileValues, IntegersFromText) {
  // Reading skips leading spaces, takes a sign and stops at the first character that is no digit,
  // so 12x3 gives 12 and x12 gives 0. The result is kept to 32 bits: -1 becomes 0xFFFFFFFF, and
  // 4294967296, which is 2^32, becomes 0.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"42", 42},
      {"  42", 42},
      {"+8", 8},
      {"-1", 0xFFFFFFFFu},
      {"12x3", 12},
      {"x12", 0},
      {"", 0},
      {"-", 0},
      {"4294967295", 0xFFFFFFFFu},
      {"4294967296", 0},
      {"2147483648", 0x80000000u},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ProfileIntFromText(text), value) << text;
}

TEST(ProfileValues, MissingFileGivesTheDefaults) {
  vellmora::testing::TempFolder folder;
  const std::string path = folder.path() + "/missing.ini";
  char buffer[8];
  // Eight bytes hold seven characters and the ending zero, so "default text" is cut to "default"
  // and the returned 7 leaves the zero out.
  EXPECT_EQ(ReadProfileString(path, "A", "B", "default text", buffer, sizeof buffer), 7u);
  EXPECT_EQ(std::string(buffer), "default");
  // The default 9 is returned at this level; the table's 0 for a missing number with default 5
  // arises in ReadRegValue above it.
  EXPECT_EQ(ReadProfileInt(path, "A", "B", 9), 9u);
  EXPECT_EQ(ReadProfileString(folder.path(), "A", "B", "d", buffer, sizeof buffer), 1u);
}

}  // namespace
}  // namespace vellmora::settings
