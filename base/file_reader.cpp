/*
 * Gives random access to a regular file or to bytes already in memory. Opening either one first
 * closes what was open, then sets the size and the source; the reading methods all go through
 * BlockAt, which keeps one block of the file and has Fill replace it when an offset falls in
 * another. Reading outside the data is not an error: numbers get zero bytes there and Bytes
 * returns fewer.
 */
#include "base/file_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/system_reason.hpp"

#ifdef _WIN32
#include "base/code_page.hpp"
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellmora {

FileReader::~FileReader() {
  Close();
}

#ifdef _WIN32

OutcomeRecord FileReader::Open(const std::string& path) {
  Close();
  return Adopt(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
               path);
}

OutcomeRecord FileReader::Open(const std::wstring& path) {
  Close();
  const std::u16string_view name(reinterpret_cast<const char16_t*>(path.data()), path.size());
  return Adopt(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
               Utf8FromUtf16(name));
}

// Takes over the handle: it is kept for Close on success and closed here when refused.
OutcomeRecord FileReader::Adopt(Handle h, const std::string& path) {
  if (h == INVALID_HANDLE_VALUE) return {Outcome::kCannotOpen, path, LastSystemReason()};
  LARGE_INTEGER size;
  // CreateFile also opens pipes and devices, which have no fixed size to read within.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
    CloseHandle(h);
    return {Outcome::kCannotOpen, path, "Not a regular file"};
  }
  handle_ = h;
  size_ = size.QuadPart;
  return {Outcome::kOk, path, {}};
}

void FileReader::Close() {
  if (handle_ != kNoHandle) CloseHandle(handle_);
  handle_ = kNoHandle;
  in_memory_ = false;
  memory_ = {};
  size_ = 0;
  // No block starts at -1, so the next read must fill the block anew and cannot be answered with
  // bytes of the file before.
  block_start_ = -1;
}

void FileReader::Fill(int64_t block_start) {
  const int64_t want = std::min(kBlockSize, size_ - block_start);
  block_.resize(static_cast<size_t>(want));
  // The offset goes with the call, split into two 32-bit halves, so no separate seek is needed.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(block_start & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(block_start >> 32);
  DWORD got = 0;
  // A failed read leaves an empty block, which BlockAt treats as lying outside the data.
  if (!ReadFile(handle_, block_.data(), static_cast<DWORD>(want), &got, &at)) got = 0;
  block_.resize(got);
}

#else

OutcomeRecord FileReader::Open(const std::string& path) {
  return OpenAt(AT_FDCWD, path.c_str(), true, path);
}

OutcomeRecord FileReader::OpenAt(int folder, const char* name, bool follow_link,
                                 const std::string& path) {
  Close();
  // O_NONBLOCK keeps a FIFO or device at the path from blocking the open;
  // only regular files are accepted afterwards.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_link ? 0 : O_NOFOLLOW);
  int fd = ::openat(folder, name, flags);
  if (fd < 0) return {Outcome::kCannotOpen, path, LastSystemReason()};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the one that will be
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder can be opened for reading, so it is told apart only here. If fstat failed, the
    // zeroed `st` is no folder and the general reason is given.
    std::string reason = S_ISDIR(st.st_mode) ? SystemReason(EISDIR) : "Not a regular file";
    ::close(fd);
    return {Outcome::kCannotOpen, path, std::move(reason)};
  }
  handle_ = fd;
  size_ = static_cast<int64_t>(st.st_size);
  return {Outcome::kOk, path, {}};
}

void FileReader::Close() {
  if (handle_ != kNoHandle) ::close(handle_);
  handle_ = kNoHandle;
  in_memory_ = false;
  memory_ = {};
  size_ = 0;
  block_start_ = -1;
}

void FileReader::Fill(int64_t block_start) {
  const int64_t want = std::min(kBlockSize, size_ - block_start);
  block_.resize(static_cast<size_t>(want));
  size_t got = 0;
  // pread may return less than was asked for, so each round goes on after the bytes already there.
  while (got < block_.size()) {
    ssize_t n = ::pread(handle_, block_.data() + got, block_.size() - got,
                        static_cast<off_t>(block_start + static_cast<int64_t>(got)));
    // A signal interrupted the call before it read anything; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank or failed: what was not read counts as outside
    got += static_cast<size_t>(n);
  }
  block_.resize(got);
}

#endif

// The bytes are not copied: they must outlive their use here, up to Close or the next opening.
void FileReader::OpenBytes(std::span<const uint8_t> bytes) {
  Close();
  in_memory_ = true;
  memory_ = bytes;
  size_ = static_cast<int64_t>(bytes.size());
}

// Returns what is at hand from `offset` on, which may be less than the caller needs. For a file it
// points into the block and holds only until another block is read.
std::span<const uint8_t> FileReader::BlockAt(int64_t offset) {
  if (offset < 0 || offset >= size_) return {};
  if (in_memory_) return memory_.subspan(static_cast<size_t>(offset));
  if (handle_ == kNoHandle) return {};
  const int64_t start = offset - offset % kBlockSize;
  if (start != block_start_) {
    // Noted even if Fill comes up short, so a failed read is not repeated while the same block is
    // asked for.
    block_start_ = start;
    Fill(start);
  }
  const int64_t skip = offset - start;
  // The block can be shorter than the size taken at opening promised.
  if (skip >= static_cast<int64_t>(block_.size())) return {};
  return std::span<const uint8_t>(block_).subspan(static_cast<size_t>(skip));
}

uint8_t FileReader::Byte(int64_t offset) {
  std::span<const uint8_t> bytes = BlockAt(offset);
  return bytes.empty() ? 0 : bytes[0];
}

// Little-endian, so FE FF is -2. Going byte by byte lets a number lie across two blocks.
int16_t FileReader::Int16(int64_t offset) {
  const uint16_t value = static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  return static_cast<int16_t>(value);
}

int32_t FileReader::Int32(int64_t offset) {
  // Widened to unsigned before shifting, as a high byte moved up by 24 would not fit an int.
  const uint32_t value =
      static_cast<uint32_t>(Byte(offset)) | static_cast<uint32_t>(Byte(offset + 1)) << 8 |
      static_cast<uint32_t>(Byte(offset + 2)) << 16 | static_cast<uint32_t>(Byte(offset + 3)) << 24;
  return static_cast<int32_t>(value);
}

std::vector<uint8_t> FileReader::Bytes(int64_t offset, int64_t count) {
  std::vector<uint8_t> out;
  if (count <= 0 || offset >= size_) return out;
  // A part before the start is cut off, not moved: offset -2 with count 5 gives the bytes 0 to 2.
  int64_t begin = std::max<int64_t>(offset, 0);
  // offset + count, where a sum past the largest offset ends at the end of
  // the file anyway.
  int64_t end = 0;
  if (__builtin_add_overflow(offset, count, &end) || end > size_) end = size_;
  if (begin >= end) return out;
  out.reserve(static_cast<size_t>(end - begin));
  while (begin < end) {
    std::span<const uint8_t> bytes = BlockAt(begin);
    // The file gave less than its size promised; what was read so far is returned.
    if (bytes.empty()) break;
    const size_t take = static_cast<size_t>(std::min<int64_t>(end - begin, bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.begin() + take);
    begin += static_cast<int64_t>(take);
  }
  return out;
}

}  // namespace vellmora
