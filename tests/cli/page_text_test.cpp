// The text helpers of the catalogue page and of the picture commands' output
// names: digests, base64, JSON in a script block, safe and unique stems.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/limits.hpp"
#include "cli/output_names.hpp"
#include "cli/web_text.hpp"

namespace vellmora::cli {
namespace {

std::string Hex(const std::array<uint8_t, 32>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(Sha256, MatchesTheStandardVectors) {
  // FIPS 180-4 examples, and inputs whose padding spills into a second block
  // (55, 56 and 64 bytes).
  EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Hex(Sha256(std::string(55, 'a'))),
            "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(Hex(Sha256(std::string(56, 'a'))),
            "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(Hex(Sha256(std::string(64, 'a'))),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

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
