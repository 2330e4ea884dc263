#include "index/stored_keys.hpp"

namespace vellmora::index {

void StoredKeys::AddFile(const Sha256Digest& content, int64_t id) {
  Shard& shard = ShardOf(content);
  std::lock_guard lock(shard.mutex);
  shard.files.try_emplace(content, id);
}

void StoredKeys::DropFile(const Sha256Digest& content, int64_t id) {
  Shard& shard = ShardOf(content);
  std::lock_guard lock(shard.mutex);
  const auto it = shard.files.find(content);
  if (it != shard.files.end() && it->second == id) shard.files.erase(it);
}

bool StoredKeys::AddPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  return shard.pictures.insert(hash).second;
}

void StoredKeys::DropPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  shard.pictures.erase(hash);
}

std::optional<int64_t> StoredKeys::FileWithContent(const Sha256Digest& content) {
  Shard& shard = ShardOf(content);
  std::lock_guard lock(shard.mutex);
  const auto it = shard.files.find(content);
  if (it == shard.files.end()) return std::nullopt;
  return it->second;
}

bool StoredKeys::HasPicture(const Sha256Digest& hash) {
  Shard& shard = ShardOf(hash);
  std::lock_guard lock(shard.mutex);
  return shard.pictures.count(hash) != 0;
}

}  // namespace vellmora::index
