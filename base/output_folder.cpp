#include "base/output_folder.hpp"

#include <atomic>
#include <utility>

#include "base/system_reason.hpp"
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
#endif

}  // namespace

OutputFolder::OutputFolder(Handle handle, OutcomeRecord outcome)
    : handle_(handle), outcome_(std::move(outcome)) {}

OutputFolder OutputFolder::Failed(Outcome outcome, const std::string& path, std::string reason) {
  return OutputFolder(kNoHandle, {outcome, path, std::move(reason)});
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), outcome_(std::move(other.outcome_)) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    outcome_ = std::move(other.outcome_);
  }
  return *this;
}

OutputFolder::~OutputFolder() {
  Close();
}

OutcomeRecord OutputFolder::WriteFile(const std::string& name,
                                      std::span<const uint8_t> bytes) const {
  const std::span<const uint8_t> pieces[] = {bytes};
  return WriteFile(name, std::span<const std::span<const uint8_t>>(pieces));
}

#ifdef _WIN32

void OutputFolder::Close() {
  if (handle_ != kNoHandle) CloseHandle(handle_);
  handle_ = kNoHandle;
}

OutputFolder OutputFolder::Open(const std::string& path) {
  HANDLE handle = OpenFolderHandle(path, false);
  if (handle == kNoHandle) return Failed(Outcome::kFolderNotOpened, path, LastSystemReason());
  if (!(Attributes(handle) & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    return Failed(Outcome::kNotAFolder, path);
  }
  return OutputFolder(handle, {Outcome::kOk, path, {}});
}

OutputFolder OutputFolder::Subfolder(const std::string& name) const {
  if (!outcome_.ok()) return Failed(outcome_.outcome, outcome_.path, outcome_.reason);
  const std::string path = outcome_.path + "\\" + name;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return Failed(Outcome::kFolderNotMade, path, LastSystemReason());
    }
    HANDLE handle = OpenFolderHandle(path, true);
    if (handle == kNoHandle) return Failed(Outcome::kFolderNotOpened, path, LastSystemReason());
    const DWORD attributes = Attributes(handle);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return OutputFolder(handle, {Outcome::kOk, path, {}});
    }
    CloseHandle(handle);
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Failed(Outcome::kNameTaken, path);
    // A link (to a folder or a file): the link itself goes, never its target.
    if (!RemoveDirectoryA(path.c_str()) && !DeleteFileA(path.c_str())) {
      return Failed(Outcome::kLinkNotReplaced, path, LastSystemReason());
    }
  }
  return Failed(Outcome::kFolderReplaced, path);
}

OutcomeRecord OutputFolder::WriteFile(const std::string& name,
                                      std::span<const std::span<const uint8_t>> pieces) const {
  if (!outcome_.ok()) return outcome_;
  const std::string target = outcome_.path + "\\" + name;
  const std::string temporary = outcome_.path + "\\" + TemporaryName();
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == kNoHandle) return {Outcome::kCannotWrite, target, LastSystemReason()};
  OutcomeRecord written = WriteAll(file, pieces, target);
  const bool closed = CloseHandle(file) != 0;
  if (written.ok() && closed &&
      MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return written;
  }
  if (written.ok()) written = {Outcome::kCannotWrite, target, LastSystemReason()};
  DeleteFileA(temporary.c_str());
  return written;
}

#else

void OutputFolder::Close() {
  if (handle_ != kNoHandle) ::close(handle_);
  handle_ = kNoHandle;
}

OutputFolder OutputFolder::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(Outcome::kFolderNotOpened, path, LastSystemReason());
  return OutputFolder(fd, {Outcome::kOk, path, {}});
}

OutputFolder OutputFolder::Subfolder(const std::string& name) const {
  if (!outcome_.ok()) return Failed(outcome_.outcome, outcome_.path, outcome_.reason);
  const std::string path = outcome_.path + "/" + name;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    if (::mkdirat(handle_, name.c_str(), 0755) != 0 && errno != EEXIST) {
      return Failed(Outcome::kFolderNotMade, path, LastSystemReason());
    }
    // O_NOFOLLOW: a link swapped in after mkdirat is refused, not entered.
    const int fd = ::openat(handle_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return OutputFolder(fd, {Outcome::kOk, path, {}});
    const int open_error = errno;
    struct stat st {};
    if (::fstatat(handle_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone again meanwhile: make it anew
      return Failed(Outcome::kFolderNotOpened, path, SystemReason(open_error));
    }
    if (!S_ISLNK(st.st_mode)) {
      return S_ISDIR(st.st_mode) ? Failed(Outcome::kFolderNotOpened, path, SystemReason(open_error))
                                 : Failed(Outcome::kNameTaken, path);
    }
    // A link: the link itself goes, never its target.
    if (::unlinkat(handle_, name.c_str(), 0) != 0 && errno != ENOENT) {
      return Failed(Outcome::kLinkNotReplaced, path, LastSystemReason());
    }
  }
  return Failed(Outcome::kFolderReplaced, path);
}

OutcomeRecord OutputFolder::WriteFile(const std::string& name,
                                      std::span<const std::span<const uint8_t>> pieces) const {
  if (!outcome_.ok()) return outcome_;
  const std::string target = outcome_.path + "/" + name;
  const std::string temporary = TemporaryName();
  const int fd = ::openat(handle_, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return {Outcome::kCannotWrite, target, LastSystemReason()};
  OutcomeRecord written = WriteAll(fd, pieces, target);
  // A failed close is a failed write: on some file systems the data is only
  // refused then.
  const bool closed = ::close(fd) == 0;
  if (written.ok() && closed &&
      ::renameat(handle_, temporary.c_str(), handle_, name.c_str()) == 0) {
    return written;
  }
  if (written.ok()) written = {Outcome::kCannotWrite, target, LastSystemReason()};
  ::unlinkat(handle_, temporary.c_str(), 0);
  return written;
}

#endif

}  // namespace vellmora
