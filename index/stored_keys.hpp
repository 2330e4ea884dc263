#pragma once

// The keys of what a run that began on an index of no files has stored:
// each file's content digest with its entry's id, and each picture's digest.
// They answer the workers' questions ("a file with these bytes?", "this
// picture stored?") from memory, so that such a run needs neither a read of
// the database for every picture nor the random-key indexes of digests,
// which it makes once at its end, in key order (IndexWriter::Finish).
// Safe to use from several threads at once: the keys are spread over
// shards by their first byte, each with its own lock, so that the workers
// rarely wait on each other. About 55 bytes a picture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "base/sha256.hpp"
#include "index/indexed_file.hpp"

namespace vellmora::index {

// A set of digests, each with a value where the table keeps values, in one
// open-addressed table: the digests are SHA-256, spread evenly, so a few of
// their bytes place them. Up to three quarters full: 32 bytes a slot, and
// 8 more for a value.
class DigestTable {
 public:
  explicit DigestTable(bool with_values) : with_values_(with_values) {}

  bool Has(const Sha256Digest& digest) const { return Slot(digest).has_value(); }
  // The value of `digest` (0 in a table without values), or nullopt.
  std::optional<int64_t> Find(const Sha256Digest& digest) const;
  // Adds `digest` with `value`; false (and the value kept) when it is there.
  bool Add(const Sha256Digest& digest, int64_t value = 0);
  void Remove(const Sha256Digest& digest);

 private:
  size_t Home(const Sha256Digest& digest) const;
  std::optional<size_t> Slot(const Sha256Digest& digest) const;
  void Put(size_t at, const Sha256Digest& digest, int64_t value);
  void Grow();

  bool with_values_;
  std::vector<Sha256Digest> digests_;  // a power of two of slots, or none
  std::vector<int64_t> values_;        // beside them, in a table with values
  std::vector<bool> used_;
  size_t count_ = 0;
};

class StoredKeys : public IndexLookup {
 public:
  // A file entry `id` with the content `content` stored (the first of
  // several with the same bytes is kept).
  void AddFile(const Sha256Digest& content, int64_t id);
  // Entry `id` taken out; its content is then no one's here, even when
  // another entry has the same bytes (a later file with them is read, not
  // copied: slower, never wrong).
  void DropFile(const Sha256Digest& content, int64_t id);
  // True when the picture was not stored yet, and is now.
  bool AddPicture(const Sha256Digest& hash);
  void DropPicture(const Sha256Digest& hash);

  std::optional<int64_t> FileWithContent(const Sha256Digest& content) override;
  bool HasPicture(const Sha256Digest& hash) override;

 private:
  struct Shard {
    std::mutex mutex;
    DigestTable files{true};  // content -> file id
    DigestTable pictures{false};
  };
  static constexpr size_t kShards = 64;

  Shard& ShardOf(const Sha256Digest& digest) { return shards_[digest[0] % kShards]; }

  std::array<Shard, kShards> shards_;
};

}  // namespace vellmora::index
