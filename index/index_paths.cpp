#include "index/index_paths.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/path_text.hpp"

namespace vellmora::index {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `c` stands for itself in the path of a URI.
bool IsPlainInUri(char c) {
  if (IsAsciiLetter(c) || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '/':
    case '-':
    case '.':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

#ifdef _WIN32
// The system's full path of `path` (GetFullPathNameW: the current drive and
// folder before a relative path, "." and ".." resolved, backslashes, a share
// "\\server\share" kept as the root it is); `path` itself when it has none.
std::string FullPath(const std::string& path) {
  const std::wstring wide = PathFromText(path).native();
  std::wstring full(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD size =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) return path;
    if (size < full.size()) {
      full.resize(size);
      return TextOfPath(std::filesystem::path(full));
    }
    full.resize(size);
  }
  return path;
}

// The length of the root folder that `root` begins with ("C:\"), which
// keeps its separator.
size_t RootFolderLength(const std::string& root) {
  return root.size() >= 3 && root[1] == ':' && IsSeparator(root[2]) ? 3 : 1;
}
#else
std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

size_t RootFolderLength(const std::string&) {
  return 1;
}
#endif

}  // namespace

std::string RootPath(const std::string& path) {
  std::string root = FullPath(path);
  while (root.size() > RootFolderLength(root) && IsSeparator(root.back())) root.pop_back();
#ifdef _WIN32
  if (root.size() >= 2 && root[1] == ':' && root[0] >= 'a' && root[0] <= 'z') {
    root[0] = static_cast<char>(root[0] - 'a' + 'A');
  }
#endif
  return root;
}

PathsUnder PathsUnderRoot(const std::string& root) {
  PathsUnder under{root, root, {}};
  if (under.first.empty() || under.first.back() != kPathSeparator) under.first += kPathSeparator;
  under.past = under.first;
  under.past.back() = static_cast<char>(kPathSeparator + 1);
  return under;
}

std::string FileUri(const std::string& path) {
  std::string form = path;
#ifdef _WIN32
  for (char& c : form) {
    if (c == '\\') c = '/';
  }
  // A drive's letter and colon stand as they are, after the empty authority.
  const bool drive = form.size() >= 2 && IsAsciiLetter(form[0]) && form[1] == ':';
  std::string uri = drive ? "file:///" + form.substr(0, 2) : "file:";
  if (drive) form.erase(0, 2);
#else
  std::string uri = "file:";
#endif
  // An absolute path after an empty authority: "file://" then "/...".
  if (uri == "file:" && !form.empty() && form[0] == '/') uri = "file://";
  for (const char c : form) {
    if (IsPlainInUri(c)) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    }
  }
  return uri;
}

}  // namespace vellmora::index
