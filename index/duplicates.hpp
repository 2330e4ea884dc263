#pragma once

// What the index knows of things held twice: files with the same bytes, and
// objects with the same name and thumbnail pixels in files that differ.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "index/index_result.hpp"

namespace vellmora::index {

// Files with the same bytes, in path order; deleting all but one frees
// size * (paths - 1) bytes.
struct SameFiles {
  int64_t size = 0;
  std::vector<std::string> paths;

  int64_t BytesFreed() const { return size * static_cast<int64_t>(paths.size() - 1); }
};

// An object that files of different contents hold with the same name and
// the same thumbnail pixels; each file once, in path order.
struct SameObjects {
  std::string name;
  Sha256Digest thumbnail{};  // the digest of its pixels
  std::vector<std::string> paths;
};

struct Duplicates {
  std::vector<SameFiles> files;      // most bytes freed first
  std::vector<SameObjects> objects;  // by name
};

IndexResult<Duplicates> FindDuplicates(SQLite::Database& db);

}  // namespace vellmora::index
