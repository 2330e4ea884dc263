#pragma once

// The printers of a reading: `vellmora list`'s table, the JSON object of
// `list --json` and `scan`, and `scan`'s CSV rows. Each writes the reading's
// value directly; no format is made from another.

#include <string>

#include "reader/object_file.hpp"

namespace vellmora::cli {

// The JSON object of `vellmora list --json`, compact (indent < 0) or indented.
// For a file that cannot be opened, scan's short object with the reason.
void AppendFileJson(std::string& out, const ObjectFile& file, int indent);

// The CSV header line of `scan --format csv`, and the rows of one file: one
// per object, or one with empty object columns for a file without objects.
std::string CsvHeader();
void AppendCsvRows(std::string& out, const ObjectFile& file);

// The table of `vellmora list`: the object count caption and one line per object.
std::string ListTable(const ObjectFile& file);

}  // namespace vellmora::cli
