/*
 * Pushes the pieces out through WriteFile on Windows and through writev elsewhere. Both loops
 * advance by the count the system reports, not the count requested, and return at the first
 * failure, so bytes from earlier calls may already be in the file. The handle stays open for the
 * caller.
 */
#include "base/write_all.hpp"

#include <algorithm>
#include <vector>

#include "base/system_reason.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // IOV_MAX
#endif

namespace vellmora {

#ifdef _WIN32
OutcomeRecord WriteAll(void* handle, WritePieces pieces, const std::string& path) {
  for (const std::span<const uint8_t> bytes : pieces) {
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD wrote = 0;
      // The 1 MiB cap keeps the count within a DWORD; a 2.5 MiB piece takes at least three calls.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
      if (!WriteFile(handle, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
        return {Outcome::kCannotWrite, path, LastSystemReason()};
      }
      done += wrote;
    }
  }
  return {Outcome::kOk, path, {}};
}
#else
OutcomeRecord WriteAll(int fd, WritePieces pieces, const std::string& path) {
  size_t next = 0;    // the first piece not wholly written
  size_t offset = 0;  // bytes of that piece already written
  for (;;) {
    // Also steps over empty pieces, so the batch below holds at least one byte and a zero from
    // writev means no progress.
    while (next < pieces.size() && pieces[next].size() == offset) {
      ++next;
      offset = 0;
    }
    if (next == pieces.size()) return {Outcome::kOk, path, {}};
    std::vector<iovec> batch;
    for (size_t i = next; i < pieces.size() && batch.size() < IOV_MAX; ++i) {
      const size_t skip = i == next ? offset : 0;
      if (pieces[i].size() == skip) continue;
      batch.push_back({const_cast<uint8_t*>(pieces[i].data()) + skip, pieces[i].size() - skip});
    }
    const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {Outcome::kCannotWrite, path, LastSystemReason()};
    // Move past what was written.
    auto left = static_cast<size_t>(n);
    // With pieces of 5, 0 and 8 bytes and n = 7, this passes the first two and leaves offset at 2
    // in the third.
    while (left > 0 && left >= pieces[next].size() - offset) {
      left -= pieces[next].size() - offset;
      offset = 0;
      ++next;
    }
    offset += left;
  }
}
#endif

}  // namespace vellmora
