/*
 * Stores a path as a folder index plus an offset and length into one shared name buffer, and
 * compares paths without joining the pieces. Add appends in the order given; SortUnique then sorts
 * and drops repeats, moving the small entries while the texts stay in place. Find is a binary
 * search, so it needs SortUnique after the last Add.
 */
#include "walk/path_list.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vellmora::walk {

namespace {

// A text held in two pieces, as a folder and a name.
struct Joined {
  std::string_view head;
  std::string_view tail;

  // The unbroken run of bytes from position `at`.
  std::string_view RunFrom(size_t at) const {
    if (at < head.size()) return head.substr(at);
    at -= head.size();
    return at < tail.size() ? tail.substr(at) : std::string_view();
  }
};

// Compares the two texts byte by byte as unsigned bytes (memcmp's order, and
// std::string's), run by run.
int CompareJoined(const Joined& a, const Joined& b) {
  // An empty run means that text has ended, so a prefix sorts first. For "a/" + "bc" against "a/b"
  // + "c" the steps compare 2, 1 and 1 bytes, then both runs are empty and the result is 0.
  for (size_t at = 0;;) {
    const std::string_view ra = a.RunFrom(at), rb = b.RunFrom(at);
    if (ra.empty() || rb.empty()) return ra.empty() ? (rb.empty() ? 0 : -1) : 1;
    const size_t n = std::min(ra.size(), rb.size());
    if (const int c = std::memcmp(ra.data(), rb.data(), n); c != 0) return c;
    at += n;
  }
}

// Throws rather than letting an index or offset wrap and point at another path's text.
uint32_t Narrow(size_t value, size_t max = std::numeric_limits<uint32_t>::max()) {
  if (value > max) throw std::length_error("too many paths");
  return static_cast<uint32_t>(value);
}

}  // namespace

void PathList::Add(std::string_view folder, std::string_view name, size_t root, bool link) {
  if (folders_.empty() || folders_.back() != folder || roots_.back() != root) {
    folders_.emplace_back(folder);
    roots_.push_back(Narrow(std::min(root, folder.size())));
  }
  // The buffer's size is the new name's start only until the append below.
  entries_.push_back({Narrow(folders_.size() - 1), Narrow(names_.size()),
                      Narrow(name.size(), (1u << 31) - 1), link ? 1u : 0u});
  names_.append(name);
}

PathList::Place PathList::At(size_t i) const {
  const Entry& e = entries_[i];
  return {Folder(e), roots_[e.folder], Name(e), e.link != 0};
}

int PathList::Compare(const Entry& a, const Entry& b) const {
  // Equal indexes mean equal folder text, so the names decide. Different indexes may still hold
  // equal text, since Add checks just the last folder.
  if (a.folder == b.folder) return Name(a).compare(Name(b));
  return CompareJoined({Folder(a), Name(a)}, {Folder(b), Name(b)});
}

int PathList::Compare(const Entry& a, std::string_view path) const {
  return CompareJoined({Folder(a), Name(a)}, {path, {}});
}

void PathList::SortUnique() {
  std::sort(entries_.begin(), entries_.end(),
            [this](const Entry& a, const Entry& b) { return Compare(a, b) < 0; });
  // std::unique drops only neighbouring repeats, hence the sort first.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](const Entry& a, const Entry& b) { return Compare(a, b) == 0; }),
                 entries_.end());
  entries_.shrink_to_fit();
}

std::string PathList::operator[](size_t i) const {
  const Entry& e = entries_[i];
  std::string path;
  path.reserve(Folder(e).size() + e.name_size);
  path.append(Folder(e)).append(Name(e));
  return path;
}

std::optional<size_t> PathList::Find(std::string_view path) const {
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), path,
                       [this](const Entry& e, std::string_view p) { return Compare(e, p) < 0; });
  if (at == entries_.end() || Compare(*at, path) != 0) return std::nullopt;
  return static_cast<size_t>(at - entries_.begin());
}

}  // namespace vellmora::walk
