#include "index/index_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <sys/locking.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace vellmora::index {

namespace {

#ifdef _WIN32
// Windows has no FIFOs or devices among the files a path names, and the
// index's folder, not its files' modes, keeps it to its owner: a file is
// opened in binary, not inherited by the programs this one starts.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
constexpr int kReadFlags = kOpenFlags;

int StatusOf(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st);
}
#else
// Never through a link at the index's own name, and not kept open in the
// programs this one starts.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW;
// Without blocking: the file may have been swapped for a FIFO after it was
// checked.
constexpr int kReadFlags = kOpenFlags | O_NONBLOCK;

int StatusOf(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st);
}
#endif

// Refuses anything at `path` that is not a regular file, before it is
// opened: a FIFO would hold the open (and SQLite's reads) for ever, and
// SQLite would make a journal beside a device.
void CheckIsRegularFile(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) {
    throw UnusableIndex(path + " is not a vellmora index (not a regular file)");
  }
}

}  // namespace

bool Exists(const std::string& path) {
  struct stat st {};
  return StatusOf(path, st) == 0;
}

std::string Header(const std::string& path) {
  struct stat st {};
  if (StatusOf(path, st) != 0) throw UnusableIndex(path + ": " + std::strerror(errno));
  CheckIsRegularFile(path, st);
  // Checked again once open: the file may have been swapped meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | kReadFlags);
  if (fd < 0) throw UnusableIndex(path + ": " + std::strerror(errno));
  std::array<char, 100> bytes{};
  int got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    got = static_cast<int>(::read(fd, bytes.data(), bytes.size()));
  }
  const int error = errno;
  ::close(fd);
  CheckIsRegularFile(path, st);
  if (got < 0) throw UnusableIndex("cannot read " + path + ": " + std::strerror(error));
  return std::string(bytes.data(), static_cast<size_t>(got));
}

void RemoveIndexFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string name = path + suffix;
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      throw UnusableIndex("cannot remove " + name + ": " + std::strerror(errno));
    }
  }
}

// Each missing folder of `folder` (the cache folders of the default index)
// is made readable by its owner only, as the files in it are; a folder that
// cannot be made says why (a cache folder that cannot be written, for one).
void MakeFolders(const std::filesystem::path& folder) {
#ifdef _WIN32
  std::error_code error;
  if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
    throw UnusableIndex("cannot create " + folder.string() + ": " + error.message());
  }
#else
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      throw UnusableIndex("cannot create " + made.string() + ": " + std::strerror(errno));
    }
  }
#endif
}

// Readable and writable by its owner only, made before SQLite opens it:
// the index lists the user's files. SQLite gives its WAL and shared-memory
// files the same permissions.
void CreateEmptyFile(const std::string& path) {
  MakeFolders(std::filesystem::path(path).parent_path());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
  if (fd < 0) throw UnusableIndex("cannot create " + path + ": " + std::strerror(errno));
  ::close(fd);
}

bool HasLog(const std::string& path) {
  struct stat st {};
  return StatusOf(path + "-wal", st) == 0 && st.st_size > 0;
}

int OpenLockFile(const std::string& name) {
  return ::open(name.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
}

Locking TryLock(int fd) {
#ifdef _WIN32
  // The file's first byte, locked once without waiting.
  if (::_locking(fd, _LK_NBLCK, 1) == 0) return Locking::kHeld;
  return errno == EACCES || errno == EDEADLOCK ? Locking::kHeldElsewhere : Locking::kFailed;
#else
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Locking::kHeld;
  return errno == EWOULDBLOCK ? Locking::kHeldElsewhere : Locking::kFailed;
#endif
}

void CloseLockFile(int fd) {
  ::close(fd);
}

}  // namespace vellmora::index
