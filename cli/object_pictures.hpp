#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_reader.hpp"
#include "base/outcome.hpp"
#include "reader/object_file.hpp"

namespace vellmora::cli {

// Reads `path` as the viewer opens it (the file read once, whole) with every
// bitmap decoded by the tool's picture decoder, in memory: nothing is written.
ObjectFile ReadObjectPictures(const std::string& path);
// The same for the file that `file` has just opened, `opened` the outcome.
ObjectFile ReadObjectPictures(FileReader& file, const OutcomeRecord& opened);

}  // namespace vellmora::cli
