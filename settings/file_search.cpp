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

}  // namespace vellmora::settings
