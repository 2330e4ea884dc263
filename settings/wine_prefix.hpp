#pragma once

#include <optional>
#include <string>

namespace vellmora::settings {

// The Wine prefix of this user: WINEPREFIX when it is set and not empty,
// otherwise ~/.wine. Empty when neither can be formed.
std::string WinePrefixFolder();

// Where the Windows path `windows_path` ("C:\Games\The Sims\downloads") lies
// inside the Wine prefix `prefix`: the drive letter through the prefix's
// dosdevices links, then each component matched without regard to case
// (an exact match first). Returns the folder's canonical path, or nullopt
// when the text is no absolute drive path or a component does not exist or
// the result is not a folder.
std::optional<std::string> ResolveInPrefix(const std::string& prefix,
                                           const std::string& windows_path);

}  // namespace vellmora::settings
