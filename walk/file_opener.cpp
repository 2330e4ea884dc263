#include "walk/file_opener.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "base/system_reason.hpp"
#endif

namespace vellmora::walk {

#ifdef _WIN32

FileOpener::~FileOpener() = default;

OutcomeRecord FileOpener::Open(const PathList& files, size_t i, FileReader& reader) {
  return reader.Open(files[i]);
}

#else

namespace {

// Opens the folder `name` inside the folder `parent`, refusing a link.
int OpenBelow(int parent, const std::string& name) {
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens `folder` (its text; the first `root` bytes the PATH walked, which is
// opened as named, a link to a folder included) one name at a time below
// the root; -1 with errno set when a step fails.
int OpenChain(std::string_view folder, size_t root) {
  int fd = ::open(std::string(folder.substr(0, root)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t at = root; fd >= 0 && at < folder.size();) {
    const size_t end = std::min(folder.find('/', at), folder.size());
    if (end > at) {
      const int below = OpenBelow(fd, std::string(folder.substr(at, end - at)));
      const int error = errno;
      ::close(fd);
      errno = error;
      fd = below;
    }
    at = end + 1;
  }
  return fd;
}

}  // namespace

FileOpener::~FileOpener() {
  Forget();
}

void FileOpener::Forget() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
  folder_fd_ = -1;
  folder_.clear();
}

int FileOpener::FolderOf(const PathList::Place& place) {
  if (folder_fd_ >= 0 && root_ == place.root && folder_ == place.folder) return folder_fd_;
  Forget();
  const int fd = OpenChain(place.folder, place.root);
  if (fd < 0) return -1;
  folder_fd_ = fd;
  folder_.assign(place.folder);
  root_ = place.root;
  return fd;
}

OutcomeRecord FileOpener::Open(const PathList& files, size_t i, FileReader& reader) {
  const PathList::Place place = files.At(i);
  // A file named as a PATH is opened as named, a link included.
  if (place.folder.empty()) return reader.Open(std::string(place.name));
  std::string path;
  path.reserve(place.folder.size() + place.name.size());
  path.append(place.folder).append(place.name);
  const int folder = FolderOf(place);
  if (folder < 0) return {Outcome::kCannotOpen, std::move(path), LastSystemReason()};
  return reader.OpenAt(folder, std::string(place.name).c_str(), place.link, path);
}

#endif

}  // namespace vellmora::walk
