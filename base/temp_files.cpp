#include "base/temp_files.hpp"

#include "base/system_reason.hpp"
#include "base/wildcard.hpp"
#include "base/write_all.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellmora {

namespace fs = std::filesystem;

#ifdef _WIN32
FolderLock::FolderLock(const std::string&) : held_(true) {}
FolderLock::~FolderLock() = default;
#else
FolderLock::FolderLock(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}
FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

#endif

OutcomeRecord WriteNewFile(const std::string& path, std::span<const uint8_t> bytes) {
  const std::span<const uint8_t> pieces[] = {bytes};
  return WriteNewFile(path, std::span<const std::span<const uint8_t>>(pieces));
}

namespace {

OutcomeRecord Failed(const std::string& path, std::string reason) {
  return {Outcome::kCannotWrite, path, std::move(reason)};
}

}  // namespace

OutcomeRecord WriteNewFile(const std::string& path,
                           std::span<const std::span<const uint8_t>> pieces) {
#ifdef _WIN32
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) {
    // Replace the link itself; its target is never opened.
    if (!fs::remove(path, ec)) return Failed(path, ec.message());
  } else if (fs::exists(status) && !fs::is_regular_file(status)) {
    return Failed(path, "Not a regular file");
  }
  // A hard link at the path shares its bytes with a file of another name,
  // which CREATE_ALWAYS would overwrite: the link itself is removed first.
  HANDLE existing =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    const bool shared = GetFileInformationByHandle(existing, &info) && info.nNumberOfLinks > 1;
    CloseHandle(existing);
    if (shared && !DeleteFileA(path.c_str())) return Failed(path, LastSystemReason());
  }
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(path, LastSystemReason());
  OutcomeRecord written = WriteAll(h, pieces, path);
  if (!CloseHandle(h) && written.ok()) return Failed(path, LastSystemReason());
  return written;
#else
  // O_NOFOLLOW refuses a symbolic link at the path; the link itself is then
  // removed (never its target) and the file created in its place.
  // O_NONBLOCK keeps a FIFO at the path from blocking; only a regular file is
  // written.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  // A hard link at the path shares its bytes with a file of another name,
  // which truncating would overwrite: the link itself is removed and a new
  // file made in its place.
  struct stat existing {};
  const bool shared =
      ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_nlink > 1;
  if (shared && ::unlink(path.c_str()) != 0) return Failed(path, LastSystemReason());
  int fd = ::open(path.c_str(), shared ? flags | O_EXCL : flags, 0644);
  if (fd < 0 && errno == ELOOP) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::unlink(path.c_str()) != 0) {
      return Failed(path, LastSystemReason());
    }
    fd = ::open(path.c_str(), flags | O_EXCL, 0644);
  }
  if (fd < 0) return Failed(path, LastSystemReason());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failed(path, "Not a regular file");
  }
  OutcomeRecord written = WriteAll(fd, pieces, path);
  // A failed close is a failed write: on some file systems the data is only
  // refused then.
  if (::close(fd) != 0 && written.ok()) return Failed(path, LastSystemReason());
  return written;
#endif
}

void DeleteMatching(const std::string& folder, std::string_view pattern) {
  std::error_code ec;
  // increment(ec) rather than a range loop: a failing listing ends the
  // deletion instead of throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!WildcardMatch(pattern, name)) continue;
    // The entry's type comes with the listing: no extra system call.
    std::error_code type_error;
    if (!entry.is_symlink(type_error) && entry.is_directory(type_error)) continue;
      // Removes a file or a link (never a link's target), and never a folder.
#ifdef _WIN32
    DeleteFileA(entry.path().string().c_str());
#else
    ::unlink(entry.path().c_str());
#endif
  }
}

}  // namespace vellmora
