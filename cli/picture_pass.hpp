#pragma once

// What the picture commands (`thumbs`, `catalogue`) share with `scan` for a
// pass over many object files: the PATH, --jobs and --quiet options, and the
// walk with its messages. The pass itself is ParallelPass, its progress the
// ProgressLine.

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "reader/object_file.hpp"
#include "walk/file_opener.hpp"
#include "walk/folder_walk.hpp"

namespace vellmora::cli {

struct PassOptions {
  std::vector<std::string> paths;
  unsigned jobs = 0;  // 0: one per core
  bool quiet = false;

  unsigned Jobs() const;
  // Where the progress line goes: stderr when it is a terminal and not --quiet.
  std::FILE* ProgressOut() const;
};

void AddPassOptions(CLI::App& command, PassOptions& options);

// The object files that the PATHs name. Folders that cannot be listed are
// reported on `err` as they are met (the walk then counts as incomplete);
// PATHs that do not exist are reported too, and give no walk (a usage error).
std::optional<walk::FolderWalk> WalkForCommand(const std::string& command,
                                               const std::vector<std::string>& paths,
                                               std::ostream& err);

// Reads the file at `i` of a walk's `files` (ReadObjectPictures), opened by
// `opener`, the opener of the thread that reads it.
ObjectFile ReadWalkedFile(walk::FileOpener& opener, const walk::PathList& files, size_t i);

// A name from the disk, made safe to print on a terminal.
std::string Printable(std::string text);

}  // namespace vellmora::cli
