/*
 * Turns single values into CSV fields: CsvTextField puts its mark on the text first and leaves
 * quoting to CsvField, so the mark lands inside the quotes.
 */
#include "cli/csv.hpp"

#include "cli/json_writer.hpp"

namespace vellmora::cli {

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    // For example, a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvTextField(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return CsvField("'" + ValidUtf8(text));
  }
  return CsvField(ValidUtf8(text));
}

}  // namespace vellmora::cli
