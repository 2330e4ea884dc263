#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "reader/object_file.hpp"

namespace vellmora::cli {

// Reads `path` as the viewer opens it (the file read once, whole) with every
// bitmap decoded by the tool's picture decoder, in memory: nothing is written.
ObjectFile ReadObjectPictures(const std::string& path);

}  // namespace vellmora::cli
