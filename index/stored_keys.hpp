#pragma once

// The keys of what a run that began on an index of no files has stored:
// each file's content digest with its entry's id, and each picture's digest.
// They answer the workers' questions ("a file with these bytes?", "this
// picture stored?") from memory, so that such a run needs neither a read of
// the database for every picture nor the random-key indexes of digests,
// which it makes once at its end, in key order (IndexWriter::Finish).
// Safe to use from several threads at once: the keys are spread over
// shards by their first byte, each with its own lock, so that the workers
// rarely wait on each other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/sha256.hpp"
#include "index/indexed_file.hpp"

namespace vellmora::index {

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
  // The digests are SHA-256, spread evenly: their first bytes serve as the
  // hash of the tables.
  struct DigestHash {
    size_t operator()(const Sha256Digest& digest) const {
      size_t value;
      std::memcpy(&value, digest.data() + 1, sizeof value);
      return value;
    }
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<Sha256Digest, int64_t, DigestHash> files;
    std::unordered_set<Sha256Digest, DigestHash> pictures;
  };
  static constexpr size_t kShards = 64;

  Shard& ShardOf(const Sha256Digest& digest) { return shards_[digest[0] % kShards]; }

  std::array<Shard, kShards> shards_;
};

}  // namespace vellmora::index
