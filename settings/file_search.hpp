#pragma once

#include <string>

namespace vellmora::settings {

// The search for a file matching a path, for platforms without FindFirstFile:
// the folder part of `pattern` is taken as it stands, and its last component
// matches names with * and ? and without regard to case. Only regular files
// count; folders, devices and hidden files (names starting with a dot, which
// Wine shows as hidden) do not. Returns the name of a first match, or empty
// text when there is none or the folder cannot be read.
std::string FindMatchingFile(const std::string& pattern);

// The file that a profile read opens for `path`, as Windows opens names
// without regard to case: `path` itself when it names a regular file,
// otherwise the file that FindMatchingFile finds for it (in the same folder)
// when its last component holds no wildcard, otherwise `path` unchanged. So
// the profile that RootKeyFromName accepted is the file that is read.
std::string ExistingFilePath(const std::string& path);

}  // namespace vellmora::settings
