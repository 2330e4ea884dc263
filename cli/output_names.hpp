#pragma once

// Names of the files that the picture commands write inside their output
// folder. Every name made here is one path component: whatever the scanned
// file was called, what is written stays inside the output folder.

#include <set>
#include <string>
#include <string_view>

namespace vellmora::cli {

// A file stem (a scanned file's name without its last extension) made safe
// to use as a name in the output folder on Linux and Windows: separators,
// characters Windows refuses and control characters become '_', trailing
// dots and spaces are dropped, an empty stem, "." and ".." and the Windows
// device names (CON, NUL, COM1, ...) get a leading '_', and a long stem is
// cut (at a character boundary) to leave room for a "~N" and an extension.
std::string SafeStem(std::string_view stem);

// Hands out stems unique within one output folder: the second file with the
// same stem gets "stem~2", the third "stem~3", and so on. Letter case is
// ignored when comparing (ASCII letters), since two names that differ only
// in case are one file on Windows and macOS.
class UniqueStems {
 public:
  std::string Take(const std::string& stem);

 private:
  std::set<std::string> taken_;  // folded to lower case
};

}  // namespace vellmora::cli
