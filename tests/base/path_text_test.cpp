// Paths made from the tool's UTF-8 text and turned back into it: a name
// outside the 8-bit code pages is the same name both ways, and on Windows a
// name with a lone surrogate (which path::string() throws on, ending a walk)
// becomes WTF-8 text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/path_text.hpp"

namespace vellmora {
namespace {

TEST(PathText, Utf8NamesRoundTrip) {
  const std::vector<std::string> names = {
      "plain.iff",
      "\xE5\xAE\xB6\xE5\x85\xB7",                       // 家具
      "\xE6\xA4\x85\xE5\xAD\x90.iff",                   // 椅子.iff
      "caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x98\x80.iff",  // café – and a character past U+FFFF
  };
  for (const std::string& name : names) {
    const std::filesystem::path path = PathFromText(name);
    EXPECT_EQ(TextOfPath(path), name);
    EXPECT_EQ(TextOfPath(PathFromText("folder/" + name).filename()), name);
  }
}

#ifdef _WIN32
// The names as the system holds them: each character one UTF-16 unit (two
// past U+FFFF), never each byte of its UTF-8 form.
TEST(PathText, WindowsNamesAreTheirCharacters) {
  struct Case {
    std::wstring wide;
    std::string text;
  };
  const std::vector<Case> cases = {
      {L"\u5bb6\u5177\\\u6905\u5b50.iff", "\xE5\xAE\xB6\xE5\x85\xB7\\\xE6\xA4\x85\xE5\xAD\x90.iff"},
      {L"\U0001F600.iff", "\xF0\x9F\x98\x80.iff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFromText(c.text).native(), c.wide);
    EXPECT_EQ(TextOfPath(std::filesystem::path(c.wide)), c.text);
  }
}

TEST(PathText, LoneSurrogateNamesBecomeWtf8) {
  struct Case {
    std::wstring wide;
    std::string text;
  };
  const std::vector<Case> cases = {
      {std::wstring(L"a") + wchar_t(0xD800) + L".iff", "a\xED\xA0\x80.iff"},
      {std::wstring(L"dir\\") + wchar_t(0xDC00) + L".iff", "dir\\\xED\xB0\x80.iff"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path(c.wide);
    EXPECT_EQ(TextOfPath(path), c.text);
    EXPECT_EQ(TextOfPath(path.filename()), c.text.substr(c.text.rfind('\\') + 1));
  }
}
#endif

}  // namespace
}  // namespace vellmora
