#pragma once

// The index's own files on the disk, in each system's terms: the checks
// made before SQLite opens a file, the file and its folders made for a new
// index, the files of an index removed, and the lock file of a run. Within
// the library; what cannot be done throws UnusableIndex with the text the
// user is shown.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vellmora::index {

class UnusableIndex : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether anything is at `path`, a link that leads nowhere included.
bool Exists(const std::string& path);

// The first 100 bytes of the file (fewer for a shorter file; empty for an
// empty one). Throws when it is not a regular file or cannot be read.
std::string Header(const std::string& path);

// Removes the index at `path` with its log and shared-memory files.
void RemoveIndexFiles(const std::string& path);

// Makes each missing folder of `folder`, readable by its owner only.
void MakeFolders(const std::filesystem::path& folder);

// Makes an empty file at `path` (and its folders), readable and writable
// by its owner only, where there is none.
void CreateEmptyFile(const std::string& path);

// Whether a log with writes not yet in the file lies beside it.
bool HasLog(const std::string& path);

// The lock file `name` of a run, opened (made where there is none): its
// descriptor, or -1 when it cannot be.
int OpenLockFile(const std::string& name);

// How taking the lock on an open lock file went.
enum class Locking { kHeld, kHeldElsewhere, kFailed };
Locking TryLock(int fd);

// Closes a file that OpenLockFile opened, which ends its lock.
void CloseLockFile(int fd);

}  // namespace vellmora::index
