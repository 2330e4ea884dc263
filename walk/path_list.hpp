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
  // Adds the file `name` in `folder` (the folder's path with its trailing
  // separator, as the path of the file begins). Folders are best added one
  // after the other: a folder equal to the last one added is kept once.
  void Add(std::string_view folder, std::string_view name);
  // Puts the paths in the byte order of their texts and drops repeats.
  void SortUnique();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The path at `i`, whole.
  std::string operator[](size_t i) const;
  // Where `path` is, after SortUnique; nullopt when it is not listed.
  std::optional<size_t> Find(std::string_view path) const;

 private:
  struct Entry {
    uint32_t folder;
    uint32_t name_at;
    uint32_t name_size;
  };
  std::string_view Folder(const Entry& e) const { return folders_[e.folder]; }
  std::string_view Name(const Entry& e) const { return {names_.data() + e.name_at, e.name_size}; }
  int Compare(const Entry& a, const Entry& b) const;
  int Compare(const Entry& a, std::string_view path) const;

  std::vector<std::string> folders_;
  std::string names_;
  std::vector<Entry> entries_;
};

}  // namespace vellmora::walk
