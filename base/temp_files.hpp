#pragma once

// The temporary thumbnail files: writing a file without following a link at
// its name, deleting by wildcard, and the hold on the folder that two running
// copies of the program share.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace vellmora {

// Creates (or replaces) a regular file holding `bytes`. A symbolic link at
// `path` is removed first and never followed, so its target is left alone.
// Fails (kCannotWrite with the system's reason), writing nothing, when `path`
// names a folder or cannot be written.
OutcomeRecord WriteNewFile(const std::string& path, std::span<const uint8_t> bytes);
// The same with the file's bytes given as pieces, written one after the other.
OutcomeRecord WriteNewFile(const std::string& path,
                           std::span<const std::span<const uint8_t>> pieces);

// An exclusive hold on a folder among cooperating processes (an advisory lock
// on the folder itself), released when the object goes. Two running copies
// of the program use it so that neither replaces or deletes the other's
// temporary files while they are in use. Taking it never waits.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Deletes every file directly in `folder` whose name matches `pattern`
// (wildcards * and ?, letter case ignored). Folders are never removed.
void DeleteMatching(const std::string& folder, std::string_view pattern);

}  // namespace vellmora
