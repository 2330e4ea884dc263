/*
 * Mounts a tmpfs over a temporary folder and takes it off again before that folder is removed,
 * which holds because the destructor's body runs before the members are destroyed. A failed mount
 * is not thrown but kept as a reason.
 */
#include "tests/support/small_tmpfs.hpp"

#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#endif

namespace vellmora::testing {

#ifdef __linux__
SmallTmpfs::SmallTmpfs(size_t bytes, Access access) {
  if (::geteuid() != 0) {
    reason_ = "mounting a tmpfs needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  const unsigned long flags = MS_NOSUID | MS_NODEV | (access == Access::kReadOnly ? MS_RDONLY : 0);
  mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", flags, options.c_str()) == 0;
  if (!mounted_) reason_ = "cannot mount a tmpfs: " + std::generic_category().message(errno);
}

bool SmallTmpfs::MakeReadOnly() {
  // A remount replaces the flags, so those of the first mount are repeated here.
  return mounted_ && ::mount(nullptr, folder_.path().c_str(), nullptr,
                             MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

SmallTmpfs::~SmallTmpfs() {
  // Detached, so that a file a failed test left open cannot keep it mounted.
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}
#else
SmallTmpfs::SmallTmpfs(size_t, Access) : reason_("tmpfs mounts are Linux's") {}
bool SmallTmpfs::MakeReadOnly() {
  return false;
}
SmallTmpfs::~SmallTmpfs() = default;
#endif

}  // namespace vellmora::testing
