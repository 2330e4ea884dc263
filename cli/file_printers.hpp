#pragma once

// The printers of a reading: `vellmora list`'s table, the JSON object of
// `list --json` and `scan`, and `scan`'s CSV rows. Each writes the reading's
// value directly; no format is made from another.

#include <string>
#include <string_view>

#include "cli/json_writer.hpp"
#include "reader/object_file.hpp"

namespace vellmora::cli {

// The JSON object of `vellmora list --json`, compact (indent < 0) or indented.
// For a file that cannot be opened, scan's short object with the reason.
void AppendFileJson(std::string& out, const ObjectFile& file, int indent);

// The CSV header line of `scan --format csv`, and the rows of one file: one
// per object, or one with empty object columns for a file without objects.
std::string CsvHeader();
void AppendCsvRows(std::string& out, const ObjectFile& file);

// One object's row of that CSV after its file's columns (`lead`, from
// CsvLead), with the size of the picture it shows (0 x 0: none).
std::string CsvLead(const std::string& path, Outcome outcome);
void AppendCsvObjectRow(std::string& out, std::string_view lead, const ObjectEntry& o, int width,
                        int height);

// An object's members of the JSON object of `list --json`, in its order.
void WriteObjectFields(JsonWriter& w, const ObjectEntry& o);

// `text` padded with spaces to `width` characters (UTF-8 counted by
// character), for tables.
std::string Pad(const std::string& text, size_t width);

// The table of `vellmora list`: the object count caption and one line per object.
std::string ListTable(const ObjectFile& file);

}  // namespace vellmora::cli
