#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellmora {

// The open-file dialog's filter: pairs of a shown name and a pattern.
inline constexpr std::string_view kObjectFileFilter =
    "Sims Object Files (*.IFF)|*.iff|All Files (*.*)|*.*";

struct FileFilter {
  std::string name;     // what the dialog shows
  std::string pattern;  // which files it shows then; "*.*" is every file
  bool operator==(const FileFilter&) const = default;
};

// Splits "name|pattern|name|pattern..." into its choices; a trailing name
// without a pattern is dropped.
std::vector<FileFilter> ParseFilter(std::string_view filter);

}  // namespace vellmora
