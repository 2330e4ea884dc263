#include "settings/wine_prefix.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/case_fold.hpp"
#include "settings/path_text.hpp"

namespace vellmora::settings {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The components of a Windows path after "X:\", with "." dropped and ".."
// taking back the component before it (never above the drive's root).
std::vector<std::string> PathComponents(const std::string& rest) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t cut = rest.find_first_of("\\/", pos);
    if (cut == std::string::npos) cut = rest.size();
    const std::string part = rest.substr(pos, cut - pos);
    pos = cut + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// The sub-folder of `folder` named `name`: the exact name if it exists,
// otherwise the first name in sorted order equal without regard to case.
std::optional<fs::path> MatchFolder(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / PathOf(name);
  if (IsFolder(exact)) return exact;
  // increment(ec) rather than a range loop, which throws when the listing
  // fails half-way: a folder that cannot be listed holds no match.
  std::error_code ec;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = TextOf(it->path().filename());
    if (SameFolded(candidate, name) && IsFolder(it->path())) matches.push_back(candidate);
  }
  if (ec) return std::nullopt;
  if (matches.empty()) return std::nullopt;
  return folder / PathOf(*std::min_element(matches.begin(), matches.end()));
}

}  // namespace

std::string WinePrefixFolder() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') return prefix;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.wine";
  return {};
}

std::optional<std::string> ResolveInPrefix(const std::string& prefix,
                                           const std::string& windows_path) {
  const bool drive = windows_path.size() >= 3 &&
                     ((windows_path[0] >= 'A' && windows_path[0] <= 'Z') ||
                      (windows_path[0] >= 'a' && windows_path[0] <= 'z')) &&
                     windows_path[1] == ':' && (windows_path[2] == '\\' || windows_path[2] == '/');
  if (prefix.empty() || !drive) return std::nullopt;
  const char letter = static_cast<char>(FoldCase(static_cast<unsigned char>(windows_path[0])));
  fs::path current = PathOf(prefix) / "dosdevices" / (std::string(1, letter) + ":");
  if (!IsFolder(current)) return std::nullopt;
  for (const std::string& part : PathComponents(windows_path.substr(3))) {
    std::optional<fs::path> next = MatchFolder(current, part);
    if (!next) return std::nullopt;
    current = std::move(*next);
  }
  std::error_code ec;
  const fs::path resolved = fs::canonical(current, ec);
  if (ec) return std::nullopt;
  return TextOf(resolved);
}

}  // namespace vellmora::settings
