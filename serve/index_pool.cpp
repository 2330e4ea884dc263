#include "serve/index_pool.hpp"

#include "index/index_database.hpp"

namespace vellmora::serve {

namespace {
// More idle connections than worker threads are never needed.
constexpr size_t kMostIdle = 32;
}  // namespace

IndexPool::Lease IndexPool::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<SQLite::Database> db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  return Lease(*this, index::OpenIndex(path_, index::OpenMode::kRead));
}

void IndexPool::Return(std::unique_ptr<SQLite::Database> db) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < kMostIdle) idle_.push_back(std::move(db));
}

}  // namespace vellmora::serve
