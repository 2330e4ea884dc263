#include "serve/index_pool.hpp"

#include <sys/stat.h>

#include <stdexcept>

#include "index/index_database.hpp"

namespace vellmora::serve {

namespace {

// More idle connections than worker threads are never needed.
constexpr size_t kMostIdle = 32;

}  // namespace

std::optional<IndexPool::FileId> IndexPool::FileIdOf(const std::string& path) {
  const std::optional<index::FileStamp> stamp = index::StampOf(path);
  struct stat status {};
  if (!stamp || stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileId{*stamp, int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec};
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
