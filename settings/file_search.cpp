#include "settings/file_search.hpp"

#include <filesystem>

#include "base/wildcard.hpp"
#include "settings/path_text.hpp"

namespace vellmora::settings {

namespace fs = std::filesystem;

std::string FindMatchingFile(const std::string& pattern) {
  const size_t cut = pattern.rfind('/');
  const std::string folder =
      cut == std::string::npos ? "." : (cut == 0 ? "/" : pattern.substr(0, cut));
  const std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // Wildcards name files, never folders on the way to them.
  if (last.empty() || folder.find_first_of("*?") != std::string::npos) return {};
  // increment(ec) rather than a range loop, which throws when the listing
  // fails half-way: a folder that cannot be listed has no match.
  std::error_code ec;
  for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = TextOf(it->path().filename());
    if (name.empty() || name.front() == '.') continue;
    if (!WildcardMatch(last, name)) continue;
    std::error_code type_error;
    if (it->is_regular_file(type_error) && !type_error) return name;
  }
  return {};
}

std::string ExistingFilePath(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(PathOf(path), ec)) return path;
  const size_t cut = path.rfind('/');
  // A wildcard is no character of a name that a file can be opened by.
  if (path.find_first_of("*?", cut == std::string::npos ? 0 : cut + 1) != std::string::npos) {
    return path;
  }
  const std::string found = FindMatchingFile(path);
  if (found.empty()) return path;
  return cut == std::string::npos ? found : path.substr(0, cut + 1) + found;
}

}  // namespace vellmora::settings
