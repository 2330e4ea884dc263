#include "index/index_paths.hpp"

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

}  // namespace

std::string RootPath(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path named = PathFromText(path);
  std::error_code error;
  fs::path full = fs::absolute(named, error);
  if (error) full = named;
  full = full.lexically_normal();
  std::string root = TextOfPath(full);
  const size_t kept = TextOfPath(full.root_path()).size();
  while (root.size() > kept && IsSeparator(root.back())) root.pop_back();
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
