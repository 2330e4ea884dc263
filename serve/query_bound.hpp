#pragma once

// A bound on the work of one request's statements on an index connection.
// An index file is the user's, and its schema may hold views that never end
// (a recursive one) or take long: past the bound, or once the server is
// stopping, SQLite interrupts the statement (thrown as index::SqliteError),
// so that no file holds a worker for ever, nor the server's end.

#include <atomic>
#include <chrono>

#include "index/sqlite.hpp"

namespace vellmora::serve {

class QueryBound {
 public:
  using Clock = std::chrono::steady_clock;
  QueryBound(index::Database& db, Clock::duration most, const std::atomic<bool>& stopping);
  // The connection is left without a bound.
  ~QueryBound();
  QueryBound(const QueryBound&) = delete;
  QueryBound& operator=(const QueryBound&) = delete;

 private:
  static int Check(void* bound);

  index::Database& db_;
  const Clock::time_point deadline_;
  const std::atomic<bool>& stopping_;
};

}  // namespace vellmora::serve
