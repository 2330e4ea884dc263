// The one wildcard matcher: the deletion of temporary files (temp*.bmp) and
// the settings' file search both match names with it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/wildcard.hpp"

namespace vellmora {
namespace {

struct WildcardCase {
  const char* name;
  std::string pattern, file;
  bool match;
};

std::ostream& operator<<(std::ostream& out, const WildcardCase& c) {
  return out << c.name;
}

class WildcardMatches : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardMatches, LikeTheWindowsFileSearch) {
  EXPECT_EQ(WildcardMatch(GetParam().pattern, GetParam().file), GetParam().match)
      << GetParam().pattern << " vs " << GetParam().file;
}

const std::string kSixtyA(60, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, WildcardMatches,
    ::testing::Values(
        // The temporary files' pattern.
        WildcardCase{"TempFile", "temp*.bmp", "Temp0.bmp", true},
        WildcardCase{"TempFileInCapitals", "temp*.bmp", "TEMP12.BMP", true},
        WildcardCase{"StarTakesNothing", "temp*.bmp", "temp.bmp", true},
        WildcardCase{"TextAfterTheExtension", "temp*.bmp", "Temp0.bmpx", false},
        WildcardCase{"TextBeforeThePrefix", "temp*.bmp", "xTemp0.bmp", false},
        WildcardCase{"ShortExtension", "temp*.bmp", "Temp0.bm", false},
        WildcardCase{"StarTakesADot", "temp*.bmp", "temp.b.bmp", true},
        // The settings' file search.
        WildcardCase{"StarExtension", "*.ini", "SETTINGS.INI", true},
        WildcardCase{"StarAndQuestionMark", "s?ttings.*", "Settings.ini", true},
        WildcardCase{"StarsBacktrack", "a*b*c", "aXbYbZc", true},
        WildcardCase{"StarsBacktrackToNoMatch", "a*b*c", "aXbYbZ", false},
        WildcardCase{"LongerName", "*.ini", "settings.ini.bak", false},
        WildcardCase{"AccentedLettersWithoutRegardToCase", "caf\xC3\xA9*", "CAF\xC3\x89.ini", true},
        WildcardCase{"StarEndsLikeAnyName", "*", "", true},
        WildcardCase{"EmptyPatternEmptyName", "", "", true},
        WildcardCase{"EmptyPatternLongerName", "", "a", false},
        WildcardCase{"ManyStarsStayLinear", "*a*a*a*a*a*b", kSixtyA, false},
        // ? is one character: a whole code point, never a byte of one.
        WildcardCase{"QuestionMarkIsOneLetter", "a?c", "abc", true},
        WildcardCase{"QuestionMarkIsNoEmptyLetter", "a?c", "ac", false},
        WildcardCase{"QuestionMarkOnEmptyName", "?", "", false},
        WildcardCase{"QuestionMarkTakesATwoByteLetter", "a?c",
                     "a\xC3\xA9"
                     "c",
                     true},
        WildcardCase{"TwoQuestionMarksAreNoTwoByteLetter", "a??", "a\xC3\xA9", false},
        WildcardCase{"QuestionMarksTakeTwoAccentedLetters", "??", "\xC3\xA9\xC3\xA9", true},
        WildcardCase{"QuestionMarkTakesAFourByteCharacter", "?.bmp", "\xF0\x9F\x98\x80.bmp", true},
        WildcardCase{"StarsCountCharactersNotBytes", "*?\xC3\xA9", "x\xC3\xA9", true},
        // Bytes that are not UTF-8 (names on disk need not be): one character
        // each, equal only to themselves.
        WildcardCase{"QuestionMarkTakesAnInvalidByte", "temp?.bmp", "temp\xFF.bmp", true},
        WildcardCase{"InvalidByteMatchesItself", "temp\xFF*", "TEMP\xFF.bmp", true},
        WildcardCase{"InvalidBytesDiffer", "temp\xFE*", "temp\xFF.bmp", false},
        // A star in the name is no star of the pattern.
        WildcardCase{"StarInTheNameIsALetter", "a*", "a*b", true},
        WildcardCase{"StarInTheNameNeedsAStarOrQuestionMark", "a*b", "a*c", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora
