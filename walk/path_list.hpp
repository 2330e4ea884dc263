#pragma once

// The paths a walk found, kept compactly: each folder's text once and each
// file's name in one shared buffer, a few bytes a file besides its name. A
// walk over a hundred thousand files held each path as a string of its own,
// which made the walk the largest part of a command's memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::walk {

class PathList {
 public:
  // Where a listed file is: `folder` (with its trailing separator, or empty
  // for a file named by its whole path), of which the first `root` bytes are
  // the PATH the walk started from, and its `name` there; `link` when the
  // walk saw the entry itself as a symbolic link (to a file).
  struct Place {
    std::string_view folder;
    size_t root = 0;
    std::string_view name;
    bool link = false;
  };

  // Adds the file `name` in `folder` (the folder's path with its trailing
  // separator, as the path of the file begins; `root` and `link` as in
  // Place). Folders are best added one after the other: a folder equal to
  // the last one added is kept once.
  void Add(std::string_view folder, std::string_view name, size_t root = 0, bool link = false);
  // Puts the paths in the byte order of their texts and drops repeats.
  void SortUnique();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The path at `i`, whole.
  std::string operator[](size_t i) const;
  // The file at `i` as the walk found it.
  Place At(size_t i) const;
  // Where `path` is, after SortUnique; nullopt when it is not listed.
  std::optional<size_t> Find(std::string_view path) const;

 private:
  struct Entry {
    uint32_t folder;
    uint32_t name_at;
    uint32_t name_size : 31;
    uint32_t link : 1;
  };
  std::string_view Folder(const Entry& e) const { return folders_[e.folder]; }
  std::string_view Name(const Entry& e) const { return {names_.data() + e.name_at, e.name_size}; }
  int Compare(const Entry& a, const Entry& b) const;
  int Compare(const Entry& a, std::string_view path) const;

  std::vector<std::string> folders_;
  std::vector<uint32_t> roots_;  // the root's size in each folder's text
  std::string names_;
  std::vector<Entry> entries_;
};

}  // namespace vellmora::walk
