#pragma once

// The pass of the picture commands over many object files: the files found
// under the PATH arguments, in byte order of their path, each read in turn.

#include <functional>
#include <string>
#include <vector>

namespace vellmora::cli {

// The object files named by `paths`: a file named directly whatever its
// name; in a folder, walked without following links to folders, the files
// whose names end in ".iff" in any letter case. Sorted by the bytes of the
// path. Returns false, with the reason, when a PATH does not exist.
bool FindObjectFiles(const std::vector<std::string>& paths, std::vector<std::string>& files,
                     std::string& error);

// Runs `work(i)` for every file index, then `done(i)` in index order.
void ForEachFile(size_t count, const std::function<void(size_t)>& work,
                 const std::function<void(size_t)>& done);

}  // namespace vellmora::cli
