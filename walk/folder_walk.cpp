#include "walk/folder_walk.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vellmora::walk {

namespace {

namespace fs = std::filesystem;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A link to a folder, which the walk does not follow.
bool IsLinkToFolder(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_symlink(ec) && fs::is_directory(entry.path(), ec);
}

// Lists `file` under the folder part of its path, so that the folder's text
// is kept once for all its files.
void AddFile(const fs::path& file, FolderWalk& out) {
  const std::string path = file.string();
  const std::string name = file.filename().string();
  out.files.Add(std::string_view(path).substr(0, path.size() - name.size()), name);
}

// One folder and everything below it: its files first, then its folders.
// Recursion is bounded by the depth of real folders on the disk, since links
// to folders are not entered.
void Walk(const fs::path& folder, std::string_view suffix, const UnlistableFolder& on_unlistable,
          FolderWalk& out) {
  std::vector<fs::path> folders;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code type_ec;
    if (entry.is_directory(type_ec) && !entry.is_symlink(type_ec)) {
      folders.push_back(entry.path());
    } else if (!IsLinkToFolder(entry) && EndsWithNoCase(entry.path().filename().string(), suffix)) {
      AddFile(entry.path(), out);
    }
  }
  if (ec) {
    out.incomplete = true;
    on_unlistable(folder.string(), ec.message());
  }
  for (const fs::path& below : folders) Walk(below, suffix, on_unlistable, out);
}

}  // namespace

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(),
                    [](char a, char b) { return Lower(a) == Lower(b); });
}

FolderWalk WalkPaths(const std::vector<std::string>& paths, std::string_view suffix,
                     const UnlistableFolder& on_unlistable) {
  FolderWalk out;
  for (const std::string& path : paths) {
    std::error_code ec;
    // A PATH named directly is followed even when it is a link.
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
      Walk(path, suffix, on_unlistable, out);
    } else if (fs::exists(status) || fs::exists(fs::symlink_status(path, ec))) {
      out.files.Add({}, path);  // a broken link is taken too, and fails to open
    } else {
      out.missing.push_back(path);
    }
  }
  out.files.SortUnique();
  return out;
}

}  // namespace vellmora::walk
