#pragma once

// One object file as the collection index takes it: how it stood on the disk
// when it was read, the digest of its bytes, and what it holds, with each
// picture its objects show encoded as PNG, keyed by the digest of its pixels.
// Made on a worker thread; stored by IndexWriter.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/picture_loader.hpp"
#include "base/sha256.hpp"
#include "reader/object_file.hpp"

namespace vellmora::index {

// What tells that a file has not changed since it was indexed.
struct FileStamp {
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t device = 0;
  int64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed, as the walk takes them);
// nullopt when it cannot be had.
std::optional<FileStamp> StampOf(const std::string& path);

// Whether the file at `path` stands on the disk as the index read it: there,
// with the stamp `indexed`. A file gone or changed since holds what the
// index does not say.
bool StandsAsIndexed(const std::string& path, const FileStamp& indexed);

struct IndexedPicture {
  Sha256Digest hash{};  // of the width, height and pixels
  int width = 0;
  int height = 0;
  std::vector<uint8_t> png;  // empty when the index already holds the picture
};

struct IndexedFile {
  std::string path;
  FileStamp stamp;
  Sha256Digest content{};  // of every byte; all zero for a file that could not be read
  // A file of the index with the same bytes, whose rows this file takes
  // instead of being read again; when set, `file` holds only the outcome.
  std::optional<int64_t> same_as;
  ObjectFile file;                  // its pictures are dropped once encoded
  std::vector<int> object_picture;  // per object: index into `pictures`, or -1
  std::vector<IndexedPicture> pictures;
};

// The questions a worker asks the index while it prepares a file. Safe to
// call from several threads at once.
class IndexLookup {
 public:
  virtual ~IndexLookup() = default;
  virtual std::optional<int64_t> FileWithContent(const Sha256Digest& content) = 0;
  virtual bool HasPicture(const Sha256Digest& hash) = 0;
};

// Reads the file that `reader` has just opened (`opened` the outcome of that
// open, which names the file) once: its bytes' digest, then either the file
// of the index with the same bytes or the model with every picture decoded
// by `pictures` (as ReadObjectFile takes it: null decodes none) and each
// picture shown encoded once (unless the index has it).
IndexedFile PrepareFile(FileReader& reader, const OutcomeRecord& opened, const FileStamp& stamp,
                        IndexLookup& lookup, PictureLoader* pictures);
// The same for the file at `path`, opened by its path.
IndexedFile PrepareFile(const std::string& path, const FileStamp& stamp, IndexLookup& lookup,
                        PictureLoader* pictures);

// The digest by which a picture is stored: of its width, height and pixels.
Sha256Digest PictureHash(const Picture& picture);

}  // namespace vellmora::index
