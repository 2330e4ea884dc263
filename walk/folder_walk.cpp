#include "walk/folder_walk.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace vellmora::walk {

namespace {

namespace fs = std::filesystem;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

#ifdef _WIN32
// A link to a folder, which the walk does not follow.
bool IsLinkToFolder(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_symlink(ec) && fs::is_directory(entry.path(), ec);
}

// Lists `file` under the folder part of its path, so that the folder's text
// is kept once for all its files.
void AddFile(const fs::path& file, FolderWalk& out) {
  const std::string path = file.string();
  const std::string name = file.filename().string();
  out.files.Add(std::string_view(path).substr(0, path.size() - name.size()), name);
}

// One folder and everything below it: its files first, then its folders.
// Recursion is bounded by the depth of real folders on the disk, since links
// to folders are not entered.
void Walk(const fs::path& folder, std::string_view suffix, const UnlistableFolder& on_unlistable,
          FolderWalk& out) {
  std::vector<fs::path> folders;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code type_ec;
    if (entry.is_directory(type_ec) && !entry.is_symlink(type_ec)) {
      folders.push_back(entry.path());
    } else if (!IsLinkToFolder(entry) && EndsWithNoCase(entry.path().filename().string(), suffix)) {
      AddFile(entry.path(), out);
    }
  }
  if (ec) {
    out.incomplete = true;
    on_unlistable(folder.string(), ec.message());
  }
  for (const fs::path& below : folders) Walk(below, suffix, on_unlistable, out);
}

void WalkFolder(const std::string& path, std::string_view suffix,
                const UnlistableFolder& on_unlistable, FolderWalk& out) {
  Walk(path, suffix, on_unlistable, out);
}
#else
// The walk goes by descriptors: each folder below a PATH is opened from its
// parent's descriptor, refusing a link (O_NOFOLLOW), so that a folder
// swapped for a link while the walk runs lists nothing outside the PATHs.

void Unlistable(const std::string& folder, int error, const UnlistableFolder& on_unlistable,
                FolderWalk& out) {
  out.incomplete = true;
  on_unlistable(folder, std::strerror(error));
}

// What the entry `name` of the folder `dir` is, not following a link.
unsigned char TypeOf(int dir, const char* name, unsigned char listed) {
  if (listed != DT_UNKNOWN) return listed;
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISDIR(st.st_mode)) return DT_DIR;
  return S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
}

// Whether the link `name` in `dir` leads to a folder, which the walk does not enter.
bool IsLinkToFolder(int dir, const char* name) {
  struct stat st {};
  return ::fstatat(dir, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// The folder open as `fd` (which this takes), at `folder` (its path as
// found, beginning with the `root` bytes of the PATH walked), and everything
// below it: its files first, then its folders. Recursion is bounded by the
// depth of real folders on the disk, since links to folders are not entered.
void Walk(int fd, const std::string& folder, size_t root, std::string_view suffix,
          const UnlistableFolder& on_unlistable, FolderWalk& out) {
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    Unlistable(folder, error, on_unlistable, out);
    return;
  }
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> folders;
  errno = 0;
  for (const dirent* entry; (entry = ::readdir(dir)) != nullptr; errno = 0) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const unsigned char type = TypeOf(::dirfd(dir), name, entry->d_type);
    if (type == DT_DIR) {
      folders.emplace_back(name);
    } else if (EndsWithNoCase(name, suffix) &&
               !(type == DT_LNK && IsLinkToFolder(::dirfd(dir), name))) {
      out.files.Add(prefix, name, root, type == DT_LNK);
    }
  }
  if (errno != 0) Unlistable(folder, errno, on_unlistable, out);
  for (const std::string& name : folders) {
    const int below =
        ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below < 0) {
      Unlistable(prefix + name, errno, on_unlistable, out);
    } else {
      Walk(below, prefix + name, root, suffix, on_unlistable, out);
    }
  }
  ::closedir(dir);
}

// A PATH named as a folder, opened even when it is a link.
void WalkFolder(const std::string& path, std::string_view suffix,
                const UnlistableFolder& on_unlistable, FolderWalk& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Unlistable(path, errno, on_unlistable, out);
  } else {
    Walk(fd, path, path.size(), suffix, on_unlistable, out);
  }
}
#endif

}  // namespace

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(),
                    [](char a, char b) { return Lower(a) == Lower(b); });
}

FolderWalk WalkPaths(const std::vector<std::string>& paths, std::string_view suffix,
                     const UnlistableFolder& on_unlistable) {
  FolderWalk out;
  for (const std::string& path : paths) {
    std::error_code ec;
    // A PATH named directly is followed even when it is a link.
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
      WalkFolder(path, suffix, on_unlistable, out);
    } else if (fs::exists(status) || fs::exists(fs::symlink_status(path, ec))) {
      out.files.Add({}, path);  // a broken link is taken too, and fails to open
    } else {
      out.missing.push_back(path);
    }
  }
  out.files.SortUnique();
  return out;
}

}  // namespace vellmora::walk
