#include "serve/index_pool.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <stdexcept>

#include "base/path_text.hpp"
#include "index/index_database.hpp"

namespace vellmora::serve {

namespace {

// More idle connections than worker threads are never needed. On Windows
// none is kept: a file that is open cannot be removed or renamed over
// there (SQLite opens the index without FILE_SHARE_DELETE), so a kept
// connection would make `index --rebuild`, or an index put back in place,
// fail for as long as the server runs.
#ifdef _WIN32
constexpr size_t kMostIdle = 0;
#else
constexpr size_t kMostIdle = 32;
#endif

// The last change of the file's status at `path`.
std::optional<int64_t> StatusChanged(const std::string& path) {
#ifdef _WIN32
  const HANDLE file = CreateFileW(PathFromText(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  FILE_BASIC_INFO info{};
  const bool got = GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info);
  CloseHandle(file);
  if (!got) return std::nullopt;
  return info.ChangeTime.QuadPart;
#else
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec;
#endif
}

}  // namespace

std::optional<IndexPool::FileId> IndexPool::FileIdOf(const std::string& path) {
  const std::optional<index::FileStamp> stamp = index::StampOf(path);
  const std::optional<int64_t> changed = StatusChanged(path);
  if (!stamp || !changed) return std::nullopt;
  return FileId{*stamp, *changed};
}

IndexPool::Lease IndexPool::Acquire() {
  // Asked before opening: a file put in place meanwhile leaves a connection
  // marked with the old one, dropped at the next request.
  const std::optional<FileId> current = FileIdOf(path_);
  std::vector<Kept> stale;
  {
    std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
      Kept kept = std::move(idle_.back());
      idle_.pop_back();
      if (current && kept.file == *current) return Lease(*this, std::move(kept.db), kept.file);
      stale.push_back(std::move(kept));
    }
  }
  // With no file at the path, opening fails with the reason.
  index::IndexResult<std::unique_ptr<index::Database>> opened =
      index::OpenIndex(path_, index::OpenMode::kRead);
  if (!opened.ok()) throw std::runtime_error(opened.failure().message);
  return Lease(*this, std::move(opened.value()), current.value_or(FileId{}));
}

void IndexPool::Return(std::unique_ptr<index::Database> db, FileId file) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < kMostIdle) idle_.push_back({std::move(db), file});
}

}  // namespace vellmora::serve
