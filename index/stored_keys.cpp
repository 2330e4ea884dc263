/*
 * Keeps digests in memory in hash tables with linear probing, spread over shards. Each StoredKeys
 * call holds the lock of its digest's one shard for the whole table operation, as the tables do no
 * locking themselves. A look-up walks from a digest's home slot to the first empty one, so removal
 * has to close gaps and growth has to place the digests anew.
 */
#include "index/stored_keys.hpp"

#include <cstring>
#include <utility>

namespace vellmora::index {

size_t DigestTable::Home(const Sha256Digest& digest) const {
  uint64_t place;
  std::memcpy(&place, digest.data() + 8, sizeof place);  // past the byte that picks the shard
  // The mask works because the slot count is a power of two: with 16 slots, a place of 35 gives
  // slot 3. The table must not be empty here.
  return static_cast<size_t>(place) & (digests_.size() - 1);
}

std::optional<size_t> DigestTable::Slot(const Sha256Digest& digest) const {
  if (digests_.empty()) return std::nullopt;
  const size_t mask = digests_.size() - 1;
  // Ends because Add keeps at least a quarter of the slots empty.
  for (size_t at = Home(digest); used_[at]; at = (at + 1) & mask) {
    if (digests_[at] == digest) return at;
  }
  return std::nullopt;
}

std::optional<int64_t> DigestTable::Find(const Sha256Digest& digest) const {
  const std::optional<size_t> at = Slot(digest);
  if (!at) return std::nullopt;
  return with_values_ ? values_[*at] : 0;
}

void DigestTable::Put(size_t at, const Sha256Digest& digest, int64_t value) {
  digests_[at] = digest;
  if (with_values_) values_[at] = value;
  used_[at] = true;
}

bool DigestTable::Add(const Sha256Digest& digest, int64_t value) {
  if (Has(digest)) return false;
  // Grows before the slot is sought, since growth changes the homes. With 16 slots the 12th digest
  // fits (48 > 48 is false) and the 13th doubles the table; an empty table grows at once.
  if (4 * (count_ + 1) > 3 * digests_.size()) Grow();
  const size_t mask = digests_.size() - 1;
  size_t at = Home(digest);
  while (used_[at]) at = (at + 1) & mask;
  Put(at, digest, value);
  ++count_;
  return true;
}

void DigestTable::Remove(const Sha256Digest& digest) {
  const std::optional<size_t> found = Slot(digest);
  if (!found) return;
  const size_t mask = digests_.size() - 1;
  size_t at = *found;
  used_[at] = false;
  --count_;
  // The digests after it in the same run move back into the gap where
  // their lookup, which stops at an empty slot, would no longer reach them.
  for (size_t next = (at + 1) & mask; used_[next]; next = (next + 1) & mask) {
    const size_t home = Home(digests_[next]);
    // Moves a digest only if the gap is not before its home. With the gap at 5 and a digest at 7,
    // home 4 moves (3 >= 2) and home 6 stays (1 < 2). The mask keeps distances right across the
    // table's end.
    if (((next - home) & mask) >= ((next - at) & mask)) {
      Put(at, digests_[next], with_values_ ? values_[next] : 0);
      used_[next] = false;
      at = next;
    }
  }
}

void DigestTable::Grow() {
  const size_t slots = digests_.empty() ? 16 : 2 * digests_.size();
  std::vector<Sha256Digest> digests = std::exchange(digests_, std::vector<Sha256Digest>(slots));
  std::vector<int64_t> values =
      std::exchange(values_, std::vector<int64_t>(with_values_ ? slots : 0));
  std::vector<bool> used = std::exchange(used_, std::vector<bool>(slots));
  // Add counts each digest again as it goes in.
  count_ = 0;
  for (size_t k = 0; k < used.size(); ++k) {
    if (used[k]) Add(digests[k], with_values_ ? values[k] : 0);
  }
}

void StoredKeys::AddFile(const Sha256Digest& content, int64_t id) {
  Shard& shard = ShardOf(content);
  std::lock_guard lock(shard.mutex);
  shard.files.Add(content, id);
}

void StoredKeys::DropFile(const Sha256Digest& content, int64_t id) {
  Shard& shard = ShardOf(content);
  std::lock_guard lock(shard.mutex);
  // With equal contents the first id is kept, so dropping a later entry leaves it: if 4 is stored,
  // dropping 9 removes nothing.
  if (shard.files.Find(content) == id) shard.files.Remove(content);
}

bool StoredKeys::AddPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  // Test and insertion share one lock, so of two threads adding the same picture only one gets
  // true.
  return shard.pictures.Add(hash);
}

void StoredKeys::DropPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  shard.pictures.Remove(hash);
}

std::optional<int64_t> StoredKeys::FileWithContent(const Sha256Digest& content) {
  Shard& shard = ShardOf(content);
  // Reading needs the lock too, as an Add on another thread may be replacing the table's vectors.
  std::lock_guard lock(shard.mutex);
  return shard.files.Find(content);
}

bool StoredKeys::HasPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  return shard.pictures.Has(hash);
}

}  // namespace vellmora::index
