#pragma once

// Read connections to the index, shared by the server's worker threads: a
// connection is used by one request at a time and kept for the next. One
// whose statement failed is dropped, and so are those opened before the
// file at the index's path was replaced (the index rebuilt, or put back
// after a fault: they would go on reading the old file) or written over in
// place (cp onto it: they would answer from the pages they hold, even with
// the file's size and time put back, which changes its status-change time).
// A writer's checkpoint changes the file too; its readers are then opened
// afresh.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "index/indexed_file.hpp"
#include "index/sqlite.hpp"

namespace vellmora::serve {

class IndexPool {
 public:
  explicit IndexPool(std::string path) : path_(std::move(path)) {}

  // Which file a path names (device and inode), its size and its last
  // changes: of its bytes, and of its status (which no one can set back;
  // on Windows the change time of its basic information, which
  // SetFileTime does not set either).
  struct FileId {
    index::FileStamp stamp;
    int64_t changed = 0;  // ns on Linux, 100 ns units on Windows
    bool operator==(const FileId&) const = default;
  };
  static std::optional<FileId> FileIdOf(const std::string& path);

  // One connection for the length of a request.
  class Lease {
   public:
    Lease(IndexPool& pool, std::unique_ptr<index::Database> db, FileId file)
        : pool_(pool), db_(std::move(db)), file_(file) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      if (db_ && !broken_) pool_.Return(std::move(db_), file_);
    }
    index::Database& db() { return *db_; }
    // The connection is not kept after a failure.
    void Drop() { broken_ = true; }

   private:
    IndexPool& pool_;
    std::unique_ptr<index::Database> db_;
    FileId file_;
    bool broken_ = false;
  };

  // A kept connection to the file now at the path, or a new one; throws
  // std::runtime_error (with the reason) or index::SqliteError when the index
  // cannot be opened.
  Lease Acquire();

 private:
  struct Kept {
    std::unique_ptr<index::Database> db;
    FileId file;
  };

  void Return(std::unique_ptr<index::Database> db, FileId file);

  std::string path_;
  std::mutex mutex_;
  std::vector<Kept> idle_;
};

}  // namespace vellmora::serve
