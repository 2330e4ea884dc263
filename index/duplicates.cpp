#include "index/duplicates.hpp"

#include <algorithm>
#include <optional>

#include "index/indexed_file.hpp"
#include "index/object_row.hpp"
#include "index/read_guard.hpp"

#include "base/outcome.hpp"

namespace vellmora::index {

namespace {

// One file on the disk: its device and inode, which every name of it shares
// (the index stamps a file through the links to it).
struct FileIdentity {
  int64_t device = 0;
  int64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// Adds `path` to `group`: to the names of a file the group holds already,
// or as a file of its own.
void AddName(SameFiles& group, std::vector<FileIdentity>& identities, const FileIdentity& identity,
             std::string path) {
  for (size_t k = 0; k < identities.size(); ++k) {
    if (identities[k] == identity) {
      group.other_names[k].push_back(std::move(path));
      return;
    }
  }
  identities.push_back(identity);
  group.paths.push_back(std::move(path));
  group.other_names.emplace_back();
}

std::vector<SameFiles> SameFileGroups(Database& db) {
  Statement s(db,
              "SELECT content_hash, size, mtime_ns, device, inode, path FROM files "
              "WHERE status <> ?1 AND content_hash IN ("
              "  SELECT content_hash FROM files WHERE status <> ?1 "
              "  GROUP BY content_hash HAVING COUNT(*) > 1) "
              "ORDER BY content_hash, path");
  // Files that could not be opened have no bytes to compare.
  s.Bind(1, OutcomeName(Outcome::kCannotOpen));
  std::vector<SameFiles> groups;
  std::vector<FileIdentity> identities;  // of the last group's files
  std::string last;
  auto close_last = [&groups] {
    if (!groups.empty() && groups.back().paths.size() < 2) groups.pop_back();  // names of one file
  };
  while (s.Step()) {
    const std::string hash = s.Text(0);
    if (groups.empty() || hash != last) {
      close_last();
      groups.push_back({s.Int(1), {}, {}});
      identities.clear();
      last = hash;
    }
    const FileStamp indexed{s.Int(1), s.Int(2), s.Int(3), s.Int(4)};
    std::string path = s.Text(5);
    // A name that is gone or has changed since the index read it is no
    // copy anyone should delete on the index's word.
    if (!StandsAsIndexed(path, indexed)) continue;
    AddName(groups.back(), identities, {indexed.device, indexed.inode}, std::move(path));
  }
  close_last();
  std::stable_sort(groups.begin(), groups.end(), [](const SameFiles& a, const SameFiles& b) {
    if (a.BytesFreed() != b.BytesFreed()) return a.BytesFreed() > b.BytesFreed();
    return a.paths.front() < b.paths.front();
  });
  return groups;
}

std::vector<SameObjects> SameObjectGroups(Database& db) {
  Statement s(
      db,
      "WITH shown AS ("
      "  SELECT DISTINCT o.name, o.picture_hash, f.path, f.content_hash "
      "  FROM objects o JOIN files f ON f.id = o.file_id WHERE o.picture_hash IS NOT NULL), "
      "groups AS ("
      "  SELECT name, picture_hash FROM shown GROUP BY name, picture_hash "
      "  HAVING COUNT(DISTINCT content_hash) > 1) "
      "SELECT s.name, s.picture_hash, s.path FROM shown s "
      "JOIN groups g ON g.name = s.name AND g.picture_hash = s.picture_hash "
      "ORDER BY s.name, s.picture_hash, s.path");
  std::vector<SameObjects> groups;
  while (s.Step()) {
    const std::string name = s.Text(0);
    // A digest of another length is none the index writes.
    const std::optional<Sha256Digest> thumbnail = ReadDigest(s, 1);
    if (!thumbnail) continue;
    if (groups.empty() || groups.back().name != name || groups.back().thumbnail != *thumbnail) {
      groups.push_back({name, *thumbnail, {}});
    }
    std::vector<std::string>& paths = groups.back().paths;
    std::string path = s.Text(2);
    if (paths.empty() || paths.back() != path) paths.push_back(std::move(path));
  }
  return groups;
}

}  // namespace

IndexResult<Duplicates> FindDuplicates(Database& db) {
  return Guarded<Duplicates>([&] { return Duplicates{SameFileGroups(db), SameObjectGroups(db)}; });
}

}  // namespace vellmora::index
