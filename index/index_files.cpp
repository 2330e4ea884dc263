#include "index/index_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which these need.
#include <io.h>
#include <sddl.h>
#include <sys/locking.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/path_text.hpp"
#include "base/system_reason.hpp"
#include "base/user_sid.hpp"

namespace vellmora::index {

namespace {

#ifdef _WIN32
// Windows has no FIFOs or devices among the files a path names: a file is
// opened in binary, not inherited by the programs this one starts.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
constexpr int kReadFlags = kOpenFlags;

int StatusOf(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st);
}

// What mode 0600 (0700 for a folder) is on Linux: a security descriptor
// whose list of access grants the user running the program everything and
// no one else anything, protected from the grants inherited from the
// folders above, and inherited by the files and folders made in a folder
// that has it (so SQLite's log and shared-memory files beside an index in a
// folder made here get it too). The handle made with it is not inherited by
// the programs this one starts.
class OwnerOnly {
 public:
  OwnerOnly() {
    const std::wstring user = CurrentUserSid();
    if (!user.empty()) {
      const std::wstring sddl = L"D:P(A;OICI;FA;;;" + user + L")";
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                           &descriptor_, nullptr);
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  ~OwnerOnly() {
    if (descriptor_) LocalFree(descriptor_);
  }

  // The attributes to make a file or folder with; throws when the
  // descriptor could not be made, so that nothing is made open to others.
  SECURITY_ATTRIBUTES* For(const std::string& path) {
    if (!descriptor_) {
      throw UnusableIndex("cannot create " + path + " for its owner alone: " + LastSystemReason());
    }
    return &attributes_;
  }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// Makes the file `path`, for its owner alone (OwnerOnly), opened with
// `access`: a new one (CREATE_NEW) or the one there (OPEN_ALWAYS).
HANDLE CreateOwnersFile(const std::string& path, DWORD access, DWORD disposition) {
  OwnerOnly owner;
  return CreateFileW(PathFromText(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, owner.For(path),
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  // From the drive or share down: the root itself is never made.
  std::filesystem::path made = folder.root_path();
  for (const std::filesystem::path& part : folder.relative_path()) {
    made /= part;
    std::error_code error;
    if (std::filesystem::is_directory(made, error)) continue;
    OwnerOnly owner;
    if (!CreateDirectoryW(made.c_str(), owner.For(TextOfPath(made))) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      throw UnusableIndex("cannot create " + TextOfPath(made) + ": " + LastSystemReason());
    }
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
// files the same permissions; on Windows they take the access list of the
// index's folder.
void CreateEmptyFile(const std::string& path) {
  MakeFolders(PathFromText(path).parent_path());
#ifdef _WIN32
  const HANDLE file = CreateOwnersFile(path, GENERIC_WRITE, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) {
    throw UnusableIndex("cannot create " + path + ": " + LastSystemReason());
  }
  CloseHandle(file);
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
  if (fd < 0) throw UnusableIndex("cannot create " + path + ": " + std::strerror(errno));
  ::close(fd);
#endif
}

bool HasLog(const std::string& path) {
  struct stat st {};
  return StatusOf(path + "-wal", st) == 0 && st.st_size > 0;
}

int OpenLockFile(const std::string& name) {
#ifdef _WIN32
  HANDLE file = INVALID_HANDLE_VALUE;
  try {
    file = CreateOwnersFile(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  } catch (const UnusableIndex&) {
    return -1;  // as a lock file that cannot be made: nothing held
  }
  if (file == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), O_RDWR | O_NOINHERIT);
  if (fd < 0) CloseHandle(file);
  return fd;
#else
  return ::open(name.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
#endif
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
