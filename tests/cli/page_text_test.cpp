// The text helpers of the catalogue page and of the picture commands' output
// names: digests, base64, JSON in a script block, safe and unique stems.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/limits.hpp"
#include "cli/output_names.hpp"
#include "cli/web_text.hpp"

namespace vellmora::cli {
namespace {

TEST(Base64, PadsTheLastGroup) {
  auto encode = [](std::string_view text) {
    return Base64({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(encode(""), "");
  EXPECT_EQ(encode("f"), "Zg==");
  EXPECT_EQ(encode("fo"), "Zm8=");
  EXPECT_EQ(encode("foo"), "Zm9v");
  EXPECT_EQ(encode("foob"), "Zm9vYg==");
  const uint8_t high[] = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(Base64(high), "+/+/");
  EXPECT_EQ(CspHashSource("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(JsonForScriptBlock, NoTextCanEndTheBlockAndAllReadsBack) {
  const nlohmann::ordered_json value = {
      {"name", "</script><script>alert(1)</script>"},
      {"comment", "<!-- a & b -->"},
      {"bytes", std::string("caf\xC3\xA9 \xFF")},  // é, and a byte that is not UTF-8
  };
  const std::string text = JsonForScriptBlock(value);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_EQ(text.find('>'), std::string::npos);
  EXPECT_EQ(text.find('&'), std::string::npos);
  const auto back = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(back["name"], value["name"]);
  EXPECT_EQ(back["comment"], value["comment"]);
  EXPECT_EQ(back["bytes"], "caf\xC3\xA9 \xEF\xBF\xBD");
}

struct StemCase {
  const char* name;
  std::string stem;
  std::string safe;
};

class SafeStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(SafeStemTest, StaysOneNameInsideTheFolder) {
  EXPECT_EQ(SafeStem(GetParam().stem), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Stems, SafeStemTest,
    ::testing::Values(
        StemCase{"Plain", "Chair - Wicker", "Chair - Wicker"}, StemCase{"Empty", "", "_"},
        StemCase{"Dot", ".", "_"}, StemCase{"DotDot", "..", "_"},
        StemCase{"Separators", "../../etc/passwd", ".._.._etc_passwd"},
        StemCase{"Backslashes", "..\\..\\x", ".._.._x"},
        StemCase{"WindowsRefused", "a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
        StemCase{"ControlCharacters", "a\nb\tc\x7F", "a_b_c_"},
        StemCase{"TrailingDotsAndSpaces", "name. . ", "name"},
        StemCase{"DeviceName", "con", "_con"}, StemCase{"DeviceNameAnyCase", "Com1", "_Com1"},
        StemCase{"DeviceNameWithExtension", "nul.tar", "_nul.tar"},
        StemCase{"NotADeviceName", "console", "console"},
        StemCase{"HiddenStaysInside", ".hidden", ".hidden"},
        // ASCII to one byte short of the limit, then a two-byte character across it.
        StemCase{"LongCutAtACharacter", std::string(kMaxStemBytes - 1, 'a') + "\xC3\xA9zzz",
                 std::string(kMaxStemBytes - 1, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UniqueStems, CountsOnFromTwoIgnoringLetterCase) {
  UniqueStems stems;
  EXPECT_EQ(stems.Take("chair"), "chair");
  EXPECT_EQ(stems.Take("chair"), "chair~2");
  EXPECT_EQ(stems.Take("Chair"), "Chair~3");
  EXPECT_EQ(stems.Take("table"), "table");
  // A file really named like a made-up stem comes after it.
  EXPECT_EQ(stems.Take("chair~2"), "chair~2~2");
}

}  // namespace
}  // namespace vellmora::cli
