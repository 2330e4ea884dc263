#include "files.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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

FileReader::~FileReader() {
  Close();
}

#ifdef _WIN32

namespace {
std::string SystemMessage(DWORD code) {
  return std::system_category().message(static_cast<int>(code));
}
}  // namespace

bool FileReader::Open(const std::string& path, std::string& error) {
  Close();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = SystemMessage(GetLastError());
    return false;
  }
  LARGE_INTEGER size;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
    CloseHandle(h);
    error = "Not a regular file";
    return false;
  }
  handle_ = h;
  size_ = size.QuadPart;
  return true;
}

void FileReader::Close() {
  if (handle_ != kNoHandle) CloseHandle(handle_);
  handle_ = kNoHandle;
  size_ = 0;
  block_start_ = -1;
}

bool FileReader::Fill(int64_t block_start) {
  const int64_t want = std::min(kBlockSize, size_ - block_start);
  block_.resize(static_cast<size_t>(want));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(block_start & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(block_start >> 32);
  DWORD got = 0;
  if (!ReadFile(handle_, block_.data(), static_cast<DWORD>(want), &got, &at)) got = 0;
  block_.resize(got);
  return true;
}

#else

bool FileReader::Open(const std::string& path, std::string& error) {
  Close();
  // O_NONBLOCK keeps a FIFO or device at the path from blocking the open;
  // only regular files are accepted afterwards.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
    ::close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<int64_t>(st.st_size);
  return true;
}

void FileReader::Close() {
  if (handle_ != kNoHandle) ::close(handle_);
  handle_ = kNoHandle;
  size_ = 0;
  block_start_ = -1;
}

bool FileReader::Fill(int64_t block_start) {
  const int64_t want = std::min(kBlockSize, size_ - block_start);
  block_.resize(static_cast<size_t>(want));
  size_t got = 0;
  while (got < block_.size()) {
    ssize_t n = ::pread(handle_, block_.data() + got, block_.size() - got,
                        static_cast<off_t>(block_start + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank or failed: what was not read counts as outside
    got += static_cast<size_t>(n);
  }
  block_.resize(got);
  return true;
}

#endif

std::span<const uint8_t> FileReader::BlockAt(int64_t offset) {
  if (handle_ == kNoHandle || offset < 0 || offset >= size_) return {};
  const int64_t start = offset - offset % kBlockSize;
  if (start != block_start_) {
    block_start_ = start;
    Fill(start);
  }
  const int64_t skip = offset - start;
  if (skip >= static_cast<int64_t>(block_.size())) return {};
  return std::span<const uint8_t>(block_).subspan(static_cast<size_t>(skip));
}

uint8_t FileReader::Byte(int64_t offset) {
  std::span<const uint8_t> bytes = BlockAt(offset);
  return bytes.empty() ? 0 : bytes[0];
}

int16_t FileReader::Int16(int64_t offset) {
  const uint16_t value = static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  return static_cast<int16_t>(value);
}

int32_t FileReader::Int32(int64_t offset) {
  const uint32_t value =
      static_cast<uint32_t>(Byte(offset)) | static_cast<uint32_t>(Byte(offset + 1)) << 8 |
      static_cast<uint32_t>(Byte(offset + 2)) << 16 | static_cast<uint32_t>(Byte(offset + 3)) << 24;
  return static_cast<int32_t>(value);
}

std::vector<uint8_t> FileReader::Bytes(int64_t offset, int64_t count) {
  std::vector<uint8_t> out;
  if (count <= 0 || offset >= size_) return out;
  int64_t begin = std::max<int64_t>(offset, 0);
  // offset + count, where a sum past the largest offset ends at the end of
  // the file anyway.
  int64_t end = 0;
  if (__builtin_add_overflow(offset, count, &end) || end > size_) end = size_;
  if (begin >= end) return out;
  out.reserve(static_cast<size_t>(end - begin));
  while (begin < end) {
    std::span<const uint8_t> bytes = BlockAt(begin);
    if (bytes.empty()) break;
    const size_t take = static_cast<size_t>(std::min<int64_t>(end - begin, bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.begin() + take);
    begin += static_cast<int64_t>(take);
  }
  return out;
}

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

bool WriteNewFile(const std::string& path, std::span<const uint8_t> bytes) {
#ifdef _WIN32
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) {
    // Replace the link itself; its target is never opened.
    if (!fs::remove(path, ec)) return false;
  } else if (fs::exists(status) && !fs::is_regular_file(status)) {
    return false;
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
    if (shared && !DeleteFileA(path.c_str())) return false;
  }
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    ok = WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  return CloseHandle(h) && ok;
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
  if (shared && ::unlink(path.c_str()) != 0) return false;
  int fd = ::open(path.c_str(), shared ? flags | O_EXCL : flags, 0644);
  if (fd < 0 && errno == ELOOP) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::unlink(path.c_str()) != 0) {
      return false;
    }
    fd = ::open(path.c_str(), flags | O_EXCL, 0644);
  }
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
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

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  // Iterative matching with one backtrack point for the last star: linear
  // in practice and never exponential.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string ExecutableFolder() {
#ifdef _WIN32
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  std::string path(buffer, n);
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  return path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut);
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  fs::path folder = exe.parent_path();
  return folder.empty() ? std::string("/") : folder.string();
#endif
}

}  // namespace vellmora
