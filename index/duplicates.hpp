#pragma once

// What the index knows of things held twice: files with the same bytes, and
// objects with the same name and thumbnail pixels in files that differ.

#include <cstdint>
#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "index/index_result.hpp"
#include "index/sqlite.hpp"

namespace vellmora::index {

// Files with the same bytes, each file once (by its first name in path
// order) however many names it has: a hard link or a symbolic link to a file
// is that file, not a copy, and deleting it frees nothing. Only names that
// stand on the disk as the index read them are listed. Deleting all but
// one file frees size * (paths - 1) bytes.
struct SameFiles {
  int64_t size = 0;
  std::vector<std::string> paths;
  // Per path: the file's other names (hard links, links to it), in path order.
  std::vector<std::vector<std::string>> other_names;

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
  std::vector<SameFiles> files;      // of two files or more, most bytes freed first
  std::vector<SameObjects> objects;  // by name
};

IndexResult<Duplicates> FindDuplicates(Database& db);

}  // namespace vellmora::index
