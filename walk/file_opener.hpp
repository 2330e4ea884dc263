#pragma once

// Opens the files of a walk for reading without following a folder that was
// swapped for a symbolic link after the walk listed it. On Linux each file is
// opened from its folder's descriptor, and that folder is opened from the
// PATH the walk started at, one name at a time, refusing a link at every
// step (O_NOFOLLOW), as the walk itself went down. The file itself is opened
// without following a link too, unless the walk saw that very entry as a
// link to a file (which the walk takes as another name of a file).
//
// One opener serves one thread: it keeps the descriptor of the last folder
// it opened, since a pass takes the files in path order, where the files of
// one folder come together.

#include <cstddef>
#include <string>

#include "base/file_reader.hpp"
#include "base/outcome.hpp"
#include "walk/path_list.hpp"

namespace vellmora::walk {

class FileOpener {
 public:
  FileOpener() = default;
  ~FileOpener();
  FileOpener(const FileOpener&) = delete;
  FileOpener& operator=(const FileOpener&) = delete;

  // Opens the file at `i` of `files` into `reader`: kOk, or kCannotOpen with
  // the system's reason (a link met where a folder or the file was listed
  // gives the reason of a link refused).
  OutcomeRecord Open(const PathList& files, size_t i, FileReader& reader);

 private:
#ifndef _WIN32
  // The descriptor of `place`'s folder, opened anew unless it is the one
  // kept; -1 with errno set when a step cannot be opened.
  int FolderOf(const PathList::Place& place);
  void Forget();

  int folder_fd_ = -1;
  std::string folder_;  // the text of the kept folder
  size_t root_ = 0;     // how much of it is the PATH walked
#endif
};

}  // namespace vellmora::walk
