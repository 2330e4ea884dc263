#pragma once

// Read connections to the index, shared by the server's worker threads: a
// connection is used by one request at a time and kept for the next, and one
// whose statement failed is dropped, so that an index file put back after a
// fault is opened afresh.

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vellmora::serve {

class IndexPool {
 public:
  explicit IndexPool(std::string path) : path_(std::move(path)) {}

  // One connection for the length of a request.
  class Lease {
   public:
    Lease(IndexPool& pool, std::unique_ptr<SQLite::Database> db)
        : pool_(pool), db_(std::move(db)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      if (db_ && !broken_) pool_.Return(std::move(db_));
    }
    SQLite::Database& db() { return *db_; }
    // The connection is not kept after a failure.
    void Drop() { broken_ = true; }

   private:
    IndexPool& pool_;
    std::unique_ptr<SQLite::Database> db_;
    bool broken_ = false;
  };

  // A kept connection, or a new one; throws index::IndexError or
  // SQLite::Exception when the index cannot be opened.
  Lease Acquire();

 private:
  void Return(std::unique_ptr<SQLite::Database> db);

  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SQLite::Database>> idle_;
};

}  // namespace vellmora::serve
