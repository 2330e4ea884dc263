#include "base/output_folder.hpp"

#include <atomic>
#include <system_error>
#include <utility>

#include "base/write_all.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vellmora {

namespace {

// A link swapped in at a subfolder's name is removed and the folder made
// again; a process that keeps swapping it makes the command give up.
constexpr int kMakeAttempts = 8;

// Temporary names never met among a command's outputs (which do not begin
// with a dot), unique within the process and, by its id, among processes.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const long process = static_cast<long>(::getpid());
#endif
  return ".vellmora-" + std::to_string(process) + "-" + std::to_string(counter++) + ".part";
}

#ifdef _WIN32
const HANDLE kNoHandle = INVALID_HANDLE_VALUE;

std::string LastError() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

// Opens the folder at `path` without delete sharing: while the handle is
// held, the folder can be neither renamed nor removed. A link there is opened
// as itself, not followed, when `own_link` is set.
HANDLE OpenFolderHandle(const std::string& path, bool own_link) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (own_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, flags, nullptr);
}

DWORD Attributes(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes : 0;
}
#else
constexpr int kNoHandle = -1;

std::string Reason(int error) {
  return std::generic_category().message(error);
}
#endif

}  // namespace

OutputFolder::OutputFolder(Handle handle, std::string path)
    : handle_(handle), path_(std::move(path)) {}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

OutputFolder::~OutputFolder() {
  Close();
}

bool OutputFolder::WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                             std::string& error) const {
  const std::span<const uint8_t> pieces[] = {bytes};
  return WriteFile(name, std::span<const std::span<const uint8_t>>(pieces), error);
}

#ifdef _WIN32

void OutputFolder::Close() {
  if (handle_ != kNoHandle) CloseHandle(handle_);
  handle_ = kNoHandle;
}

std::optional<OutputFolder> OutputFolder::Open(const std::string& path, std::string& error) {
  HANDLE handle = OpenFolderHandle(path, false);
  if (handle == kNoHandle) {
    error = "cannot open the folder " + path + ": " + LastError();
    return std::nullopt;
  }
  if (!(Attributes(handle) & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    error = path + " is not a folder";
    return std::nullopt;
  }
  return OutputFolder(handle, path);
}

std::optional<OutputFolder> OutputFolder::Subfolder(const std::string& name,
                                                    std::string& error) const {
  const std::string path = path_ + "\\" + name;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      error = "cannot make the folder " + path + ": " + LastError();
      return std::nullopt;
    }
    HANDLE handle = OpenFolderHandle(path, true);
    if (handle == kNoHandle) {
      error = "cannot open the folder " + path + ": " + LastError();
      return std::nullopt;
    }
    const DWORD attributes = Attributes(handle);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return OutputFolder(handle, path);
    }
    CloseHandle(handle);
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      error = path + " exists and is not a folder";
      return std::nullopt;
    }
    // A link (to a folder or a file): the link itself goes, never its target.
    if (!RemoveDirectoryA(path.c_str()) && !DeleteFileA(path.c_str())) {
      error = "cannot replace the link " + path + ": " + LastError();
      return std::nullopt;
    }
  }
  error = "the folder " + path + " keeps being replaced";
  return std::nullopt;
}

bool OutputFolder::WriteFile(const std::string& name,
                             std::span<const std::span<const uint8_t>> pieces,
                             std::string& error) const {
  const std::string target = path_ + "\\" + name;
  const std::string temporary = path_ + "\\" + TemporaryName();
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == kNoHandle) {
    error = "cannot write " + target + ": " + LastError();
    return false;
  }
  const bool written = WriteAll(file, pieces);
  const std::string write_error = written ? std::string() : LastError();
  const bool closed = CloseHandle(file) != 0;
  if (written && closed &&
      MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  error = "cannot write " + target + ": " + (written ? LastError() : write_error);
  DeleteFileA(temporary.c_str());
  return false;
}

#else

void OutputFolder::Close() {
  if (handle_ != kNoHandle) ::close(handle_);
  handle_ = kNoHandle;
}

std::optional<OutputFolder> OutputFolder::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + path + ": " + Reason(errno);
    return std::nullopt;
  }
  return OutputFolder(fd, path);
}

std::optional<OutputFolder> OutputFolder::Subfolder(const std::string& name,
                                                    std::string& error) const {
  const std::string path = path_ + "/" + name;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    if (::mkdirat(handle_, name.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + path + ": " + Reason(errno);
      return std::nullopt;
    }
    // O_NOFOLLOW: a link swapped in after mkdirat is refused, not entered.
    const int fd = ::openat(handle_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return OutputFolder(fd, path);
    const int open_error = errno;
    struct stat st {};
    if (::fstatat(handle_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone again meanwhile: make it anew
      error = "cannot open the folder " + path + ": " + Reason(open_error);
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? "cannot open the folder " + path + ": " + Reason(open_error)
                                  : path + " exists and is not a folder";
      return std::nullopt;
    }
    // A link: the link itself goes, never its target.
    if (::unlinkat(handle_, name.c_str(), 0) != 0 && errno != ENOENT) {
      error = "cannot replace the link " + path + ": " + Reason(errno);
      return std::nullopt;
    }
  }
  error = "the folder " + path + " keeps being replaced";
  return std::nullopt;
}

bool OutputFolder::WriteFile(const std::string& name,
                             std::span<const std::span<const uint8_t>> pieces,
                             std::string& error) const {
  const std::string target = path_ + "/" + name;
  const std::string temporary = TemporaryName();
  const int fd = ::openat(handle_, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + target + ": " + Reason(errno);
    return false;
  }
  const bool written = WriteAll(fd, pieces);
  const int write_error = errno;
  // A failed close is a failed write: on some file systems the data is only
  // refused then.
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::renameat(handle_, temporary.c_str(), handle_, name.c_str()) == 0) {
    return true;
  }
  error = "cannot write " + target + ": " + Reason(written ? errno : write_error);
  ::unlinkat(handle_, temporary.c_str(), 0);
  return false;
}

#endif

}  // namespace vellmora
