#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"

namespace vellmora {

// Read-only access to one file at explicit byte offsets. Reads go through one
// cached block, so scanning byte by byte costs one system call per block, not
// per byte. A byte outside the file (at or past its end, or at a negative
// offset) reads as 0. The file is closed when the reader is destroyed.
// The same reader also serves a file already read into memory (OpenBytes):
// then the whole file is the block, and no read makes a system call.
class FileReader {
 public:
  static constexpr int64_t kBlockSize = 64 * 1024;

  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens a regular file for reading: kOk, or kCannotOpen with the system's
  // reason.
  OutcomeRecord Open(const std::string& path);
  // Reads `bytes` as the file's contents. The caller keeps them alive and
  // unchanged while the reader is open.
  void OpenBytes(std::span<const uint8_t> bytes);
  void Close();
  bool IsOpen() const { return handle_ != kNoHandle || in_memory_; }
  int64_t Size() const { return size_; }
#ifndef _WIN32
  // Opens the file `name` inside the folder open as the descriptor `folder`
  // (AT_FDCWD: the working folder), refusing a symbolic link unless
  // `follow_link`; the outcome names the file `path`.
  OutcomeRecord OpenAt(int folder, const char* name, bool follow_link, const std::string& path);
#endif
#ifdef _WIN32
  // Open by the file's wide-character name, which holds every name the
  // system can; an 8-bit name holds only what the ANSI code page can.
  // The outcome names the file by its UTF-8 name.
  OutcomeRecord Open(const std::wstring& path);
#endif

  uint8_t Byte(int64_t offset);
  int16_t Int16(int64_t offset);  // little-endian, signed
  int32_t Int32(int64_t offset);  // little-endian, signed
  // The bytes of [offset, offset + count) that lie inside the file.
  std::vector<uint8_t> Bytes(int64_t offset, int64_t count);

  // The offset of the first byte in [from, end) for which `stop` holds, or
  // min(end, Size()) when there is none. Negative offsets are not searched.
  template <class Pred>
  int64_t FindFirst(int64_t from, Pred stop, int64_t end = INT64_MAX);

 private:
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle kNoHandle = nullptr;
  // Takes `handle`, just opened by name, as the file, when it is a regular file.
  OutcomeRecord Adopt(Handle handle, const std::string& path);
#else
  using Handle = int;
  static constexpr Handle kNoHandle = -1;
#endif
  // The cached bytes from `offset` on (empty outside the file).
  std::span<const uint8_t> BlockAt(int64_t offset);
  void Fill(int64_t block_start);

  Handle handle_ = kNoHandle;
  bool in_memory_ = false;
  std::span<const uint8_t> memory_;
  int64_t size_ = 0;
  int64_t block_start_ = -1;
  std::vector<uint8_t> block_;
};

template <class Pred>
int64_t FileReader::FindFirst(int64_t from, Pred stop, int64_t end) {
  end = end < size_ ? end : size_;
  int64_t pos = from < 0 ? 0 : from;
  while (pos < end) {
    std::span<const uint8_t> bytes = BlockAt(pos);
    if (bytes.empty()) break;
    const int64_t take = std::min<int64_t>(end - pos, static_cast<int64_t>(bytes.size()));
    for (int64_t i = 0; i < take; ++i) {
      if (stop(bytes[static_cast<size_t>(i)])) return pos + i;
    }
    pos += take;
  }
  return end;
}

}  // namespace vellmora
