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
  std::error_code ec;
  fs::directory_iterator it(PathOf(folder), ec);
  if (ec) return {};
  for (const fs::directory_entry& entry : it) {
    const std::string name = TextOf(entry.path().filename());
    if (name.empty() || name.front() == '.') continue;
    if (!WildcardMatch(last, name)) continue;
    if (entry.is_regular_file(ec) && !ec) return name;
  }
  return {};
}

}  // namespace vellmora::settings
