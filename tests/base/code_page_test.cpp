// The program's UTF-8 text and the 8-bit code page of the platform
// functions (object files' text among them), and names compared without
// regard to case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/case_fold.hpp"
#include "base/code_page.hpp"

namespace vellmora {
namespace {

struct CodePageCase {
  std::string utf8;
  std::string bytes;
};

TEST(CodePage, TextRoundTripsThroughWindows1252) {
  // Windows builds convert with the system's code page, which is
  // Windows-1252 under a default Wine set-up as well.
  const std::vector<CodePageCase> cases = {
      {"", ""},
      {"C:\\Games\\The Sims\\", "C:\\Games\\The Sims\\"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
      {"\xC5\x93\xE2\x84\xA2\xC5\xB8", "\x9C\x99\x9F"},
      {"\xC3\xBF", "\xFF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const CodePageCase& c : cases) {
    EXPECT_EQ(ToCodePage(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(FromCodePage(c.bytes), c.utf8) << c.utf8;
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(ToCodePage("\xE6\x97\xA5"), "?");         // a CJK character
  EXPECT_EQ(ToCodePage("\xF0\x9F\x98\x80x"), "??x");  // two UTF-16 units
  EXPECT_EQ(Cp1252FromUtf16(u"\u00e9\u20ac\u65e5"), "\xE9\x80?");
}

TEST(CodePage, EveryByteGivesOneCharacter) {
  // Object files' text comes this way, one character per byte.
  struct Case {
    std::vector<uint8_t> in;
    std::string out;
  };
  const Case cases[] = {
      {{'A', 'z', ' '}, "Az "},
      {{0x80, 0x85, 0x96, 0x99, 0x9F}, "\u20ac\u2026\u2013\u2122\u0178"},
      {{0x81, 0x8D, 0x8F, 0x90, 0x9D}, "\u0081\u008d\u008f\u0090\u009d"},
      {{0xA0, 0xA3, 0xE9, 0xFF}, "\u00a0\u00a3\u00e9\u00ff"},
      {{0x01, 0x7F}, "\x01\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCodePage(std::span<const uint8_t>(c.in)), c.out);
}

TEST(CodePage, UnassignedBytesMapToControlCharacters) {
  for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    const std::string byte(1, static_cast<char>(b));
    const std::string text = FromCodePage(byte);
    EXPECT_EQ(text, std::string({static_cast<char>(0xC2), static_cast<char>(b)}));
    EXPECT_EQ(Cp1252FromUnit(b), static_cast<char>(b));
  }
}

TEST(CodePage, InvalidUtf8IsReplaced) {
  const std::vector<std::string> invalid = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                                            "\x80"};
  for (const std::string& text : invalid) {
    size_t pos = 0;
    EXPECT_EQ(NextCodePoint(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, 1u);
  }
}

TEST(CodePage, Utf16RoundTrip) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::u16string wide = Utf16FromUtf8(text);
  EXPECT_EQ(wide, u"A\u00e9\u20ac\U0001F600");
  EXPECT_EQ(Utf8FromUtf16(wide), text);
  EXPECT_EQ(Utf8FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

// A Windows file name is any UTF-16 units, lone surrogates included: the
// walk keeps such a name in WTF-8, which keeps each name apart and is not
// taken as UTF-8, while whole pairs and other characters give plain UTF-8.
TEST(CodePage, Wtf8KeepsLoneSurrogatesApart) {
  struct Case {
    std::u16string wide;
    std::string wtf8;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {u"\u5bb6\u5177\\\u6905\u5b50.iff", "\xE5\xAE\xB6\xE5\x85\xB7\\\xE6\xA4\x85\xE5\xAD\x90.iff",
       true},
      {u"\U0001F600.iff", "\xF0\x9F\x98\x80.iff", true},
      {u"a\xD800.iff", "a\xED\xA0\x80.iff", false},          // a lone high surrogate
      {u"a\xDC00.iff", "a\xED\xB0\x80.iff", false},          // a lone low surrogate
      {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80", false},  // a pair the wrong way round
      {u"\xD800", "\xED\xA0\x80", false},                    // a high surrogate at the end
  };
  for (const Case& c : cases) {
    const std::string text = Wtf8FromUtf16(c.wide);
    EXPECT_EQ(text, c.wtf8);
    EXPECT_EQ(IsUtf8(text), c.utf8) << c.wtf8;
  }
  // Names that differ only in their lone surrogates stay two names.
  EXPECT_NE(Wtf8FromUtf16(u"\xD800.iff"), Wtf8FromUtf16(u"\xD801.iff"));
}

struct FoldCase_ {
  std::string a, b;
  bool same;
};

TEST(CaseFold, NamesCompareWithoutRegardToCase) {
  const std::vector<FoldCase_> cases = {
      {"InstallPath", "INSTALLPATH", true},
      {"\xC3\x89"
       "cole",
       "\xC3\xA9"
       "cole",
       true},                           // Éécole
      {"\xC5\x92", "\xC5\x93", true},   // Œ œ
      {"\xC5\xB8", "\xC3\xBF", true},   // Ÿ ÿ
      {"\xCE\xA3", "\xCF\x83", true},   // Σ σ
      {"\xD0\x96", "\xD0\xB6", true},   // Ж ж
      {"\xD0\x81", "\xD1\x91", true},   // Ё ё
      {"\xC4\xB0", "i", false},         // İ is no I
      {"\xC3\x97", "\xC3\xB7", false},  // × is no ÷
      {"Sims", "Sim", false},
      {"a b", "ab", false},
      {"a\xFF", "A\xFF", true},         // an invalid byte equals itself
      {"a\xFF", "a\xFE", false},        // and no other invalid byte
      {"\xEF\xBF\xBD", "\xFF", false},  // nor a real U+FFFD
      {"\xC3", "\xC3\xA9", false},      // a cut-off sequence is no letter
  };
  for (const FoldCase_& c : cases) EXPECT_EQ(SameFolded(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace vellmora
