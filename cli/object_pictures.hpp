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

// The reason a file is not shown: the text its message box shows, or that
// box's title for a missing map, whose text is a long explanation.
std::string RejectionReason(const OutcomeRecord& outcome);

// The names of the bits set in a room or type byte, lowest bit first, as
// the texts of single bits (the text for no bit when none is set).
std::vector<std::string> RoomNames(uint8_t flags);
std::vector<std::string> TypeNames(uint8_t flags);

}  // namespace vellmora::cli
