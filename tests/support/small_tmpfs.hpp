#pragma once

// A small tmpfs mounted on a fresh folder for the length of a test: a disk
// that fills up on demand, or one mounted read-only, which refuses every
// write even to root. Mounting needs root on Linux; elsewhere, or when
// the mount is refused, nothing is mounted and `reason()` says why, for the
// test to skip itself.

#include <cstddef>
#include <string>

#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

class SmallTmpfs {
 public:
  enum class Access { kReadWrite, kReadOnly };
  explicit SmallTmpfs(size_t bytes, Access access = Access::kReadWrite);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // Mounts it again read-only, keeping what was written in it; false when
  // refused.
  bool MakeReadOnly();

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::string& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace vellmora::testing
