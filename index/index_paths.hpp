#pragma once

// The paths the index keeps, in each system's form: a root as the index
// keeps it (the walk then names every file under it from that text), the
// byte range of the paths under a root, and the file: URI by which SQLite
// opens an index read only. On Windows a path has backslashes, may begin
// with a drive ("C:\") or a share ("\\server\share\"); elsewhere it has
// slashes and begins with "/".

#include <string>

namespace vellmora::index {

// The separator of the paths the index keeps: the system's own.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// `path` (a folder or a file, in the program's UTF-8) as the index keeps a
// root: absolute, with no "." or ".." parts, the system's separators and no
// separator at its end but a root folder's own ("/", "C:\"), so that a
// later run from another folder names the same files. On Windows the drive
// letter is a capital, as the system names the current folder: "c:\x" and
// "C:\x" are one root.
std::string RootPath(const std::string& path);

// The paths at or under a root, as the byte range [first, past) with the
// root itself apart: everything under "root/" lies between "root/" and
// "root0", since '0' follows '/' (on Windows, between "root\" and "root]").
struct PathsUnder {
  std::string root;
  std::string first;
  std::string past;
};
PathsUnder PathsUnderRoot(const std::string& root);

// The URI of the file at `path` for SQLite (which then reads URI options
// after "?"): "file:" and the path with each byte that a URI gives meaning
// to percent-encoded; an absolute path as "file:///..." (on Windows
// "file:///C:/..." with slashes, a share as "file:////server/share/...").
std::string FileUri(const std::string& path);

}  // namespace vellmora::index
