// CSV fields as the scan writes them: quoted when RFC 4180 asks, spreadsheet
// formulas kept as text, UTF-8 whatever the bytes of a path.
#include <gtest/gtest.h>

#include "cli/csv.hpp"

namespace vellmora::cli {
namespace {

struct FieldCase {
  const char* name;
  std::string text;
  std::string as_text;   // CsvTextField
  std::string as_field;  // CsvField
};

void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << c.name;
}

class CsvFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFields, AreQuotedAndGuardedAsAsked) {
  EXPECT_EQ(CsvTextField(GetParam().text), GetParam().as_text);
  EXPECT_EQ(CsvField(GetParam().text), GetParam().as_field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFields,
    ::testing::Values(FieldCase{"Plain", "Sofa", "Sofa", "Sofa"}, FieldCase{"Empty", "", "", ""},
                      FieldCase{"Comma", "a,b", "\"a,b\"", "\"a,b\""},
                      FieldCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
                      FieldCase{"CrLf", "a\r\nb", "\"a\r\nb\"", "\"a\r\nb\""},
                      FieldCase{"Lf", "a\nb", "\"a\nb\"", "\"a\nb\""},
                      FieldCase{"LoneCr", "a\rb", "\"a\rb\"", "\"a\rb\""},
                      // Each character a spreadsheet starts a formula with, at the front only.
                      FieldCase{"Equals", "=1+1", "'=1+1", "=1+1"},
                      FieldCase{"Plus", "+1", "'+1", "+1"}, FieldCase{"Minus", "-1", "'-1", "-1"},
                      FieldCase{"At", "@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
                      FieldCase{"Tab", "\tx", "'\tx", "\tx"},
                      FieldCase{"LeadingCr", "\rx", "\"'\rx\"", "\"\rx\""},
                      FieldCase{"GuardInside", "a=b", "a=b", "a=b"},
                      // The guard goes inside the quotes, or the spreadsheet drops it.
                      FieldCase{"GuardAndComma", "=1,2", "\"'=1,2\"", "\"=1,2\""},
                      FieldCase{"GuardAndQuote", "=\"x\"", "\"'=\"\"x\"\"\"", "\"=\"\"x\"\"\""},
                      // Bytes that are not UTF-8 (a path's) become U+FFFD, as in the JSON.
                      FieldCase{"NotUtf8", "caf\xE9.iff", "caf\xEF\xBF\xBD.iff", "caf\xE9.iff"},
                      FieldCase{"Utf8Kept", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellmora::cli
