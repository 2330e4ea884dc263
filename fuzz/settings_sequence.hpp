#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellmora::hostile {

// Runs the settings readers on `text`: parses it as a Wine registry file and
// as a profile file, then reads the way the start-up lookup reads, with
// ReadRegValue through the Wine provider on the prefix folder `prefix` after
// writing `text` to its system.reg, and on a profile file there that holds it.
//
// Returns one line per promise that the reads broke, empty when they kept them
// all: every registry key opened is closed again, a read that fails leaves the
// default in the slot, a profile read ends with status 0 and delivers at most
// 254 characters.
std::vector<std::string> CheckSettingsReads(std::string_view text, const std::string& prefix);

}  // namespace vellmora::hostile
