#pragma once

// The files that a pass over many PATHs reads (`scan`, the commands that
// export from a whole folder, an index update). A PATH that is a file is taken whatever
// its name; a PATH that is a folder is walked recursively for the files whose
// names end in a suffix, in any letter case. Links to folders met during a
// walk are not followed, so a link pointing back up makes no loop; links to
// files are taken like files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "walk/path_list.hpp"

namespace vellmora::walk {

struct FolderWalk {
  // Every file found, each once, in the byte order of its path (the path as
  // found: the PATH given, joined with the names below it).
  PathList files;
  // The PATHs that do not exist, in the order given.
  std::vector<std::string> missing;
  // Whether some folder could not be listed (each was reported as it was met).
  bool incomplete = false;
};

// Called for each folder that cannot be listed (or read to its end), with the
// system's reason; the walk goes on with the rest.
using UnlistableFolder = std::function<void(const std::string& folder, const std::string& reason)>;

FolderWalk WalkPaths(const std::vector<std::string>& paths, std::string_view suffix,
                     const UnlistableFolder& on_unlistable);

// Whether `name` ends in `suffix`, ASCII letters compared without regard to case.
bool EndsWithNoCase(std::string_view name, std::string_view suffix);

}  // namespace vellmora::walk
