#pragma once

// Fields of CSV text as RFC 4180 writes them, for spreadsheets and scripts.

#include <string>
#include <string_view>

namespace vellmora::cli {

// Records end in CR LF; line breaks inside a quoted field stay as they are.
inline constexpr std::string_view kCsvRecordEnd = "\r\n";

// A field: quoted, with its quotes doubled, when it holds a comma, a quote, a
// CR or an LF; as it is otherwise.
std::string CsvField(std::string_view value);

// A field holding text from an untrusted source (a file's texts, a file's
// name). A spreadsheet runs a cell that begins with =, +, -, @, a tab or a CR
// as a formula, so such a text gets a leading ' and is shown as the text it is.
// Bytes that are not UTF-8 become U+FFFD, as in the JSON output.
std::string CsvTextField(std::string_view text);

}  // namespace vellmora::cli
