/*
 * Turns one file on disk into the record that the index stores: its stamp, a digest of its bytes,
 * its parsed model and the pictures its objects show. PrepareFile drives the rest. It digests
 * first, asks the lookup whether those bytes are already indexed, and parses and encodes only if
 * they are not. Parsing must come before encoding, which drops the decoded pictures from the
 * model. StampOf and StandsAsIndexed work apart from this, to tell later whether the file has
 * changed.
 */
#include "index/indexed_file.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <map>
#include <utility>

#include "base/limits.hpp"
#include "base/png_writer.hpp"

namespace vellmora::index {

namespace {

// The file's bytes digested in pieces through positioned reads: for a file
// too large to read whole, which the model then reads the same way.
Sha256Digest DigestInPieces(FileReader& reader) {
  constexpr int64_t kPiece = 1 << 20;
  Sha256Hasher hasher;
  // A file of 2.5 MiB is read at 0, 1 and 2 MiB. The last request asks for more than remains, so
  // the digest relies on Bytes giving only what is left.
  for (int64_t at = 0; at < reader.Size(); at += kPiece) {
    const std::vector<uint8_t> piece = reader.Bytes(at, kPiece);
    hasher.Update(piece);
  }
  return hasher.Finish();
}

// Encodes the picture each object shows, each distinct one once.
void EncodeShownPictures(IndexedFile& out, IndexLookup& lookup) {
  std::map<int, int> by_number;  // image-list number -> index into out.pictures
  for (const ObjectEntry& o : out.file.objects) {
    int index = -1;
    if (const Picture* shown = out.file.Shown(o)) {
      // The key is the number, not the pixels: objects sharing a number share one entry, while two
      // numbers with equal pixels give two entries of the same hash. The -1 is replaced below as
      // soon as the entry's place is known.
      const auto [it, added] = by_number.try_emplace(o.picture, -1);
      if (added) {
        IndexedPicture picture{PictureHash(*shown), shown->width, shown->height, {}};
        if (!lookup.HasPicture(picture.hash)) picture.png = EncodePng(*shown);
        it->second = static_cast<int>(out.pictures.size());
        out.pictures.push_back(std::move(picture));
      }
      index = it->second;
    }
    // Pushed for an object without a picture too, as -1, so that object_picture stays parallel to
    // the objects.
    out.object_picture.push_back(index);
  }
  // From here Shown has no pictures to give, so this must follow the loop.
  out.file.pictures.clear();
  out.file.pictures.shrink_to_fit();
}

}  // namespace

#ifdef _WIN32
// The volume's serial number and the file's index on it stand for the device
// and the inode: every name of one file gives the same pair.
std::optional<FileStamp> StampOf(const std::string& path) {
  // An access of 0 asks for the file's attributes alone, and the full sharing lets others go on
  // reading, writing or deleting it. The backup flag lets the call open a directory as well.
  const HANDLE file =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  const auto joined = [](DWORD high, DWORD low) {
    return static_cast<int64_t>((uint64_t{high} << 32) | low);
  };
  // FILETIME counts 100 ns from 1601; the stamp counts nanoseconds from 1970.
  constexpr int64_t k1601To1970 = 116444736000000000;
  const int64_t written =
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return FileStamp{joined(info.nFileSizeHigh, info.nFileSizeLow), (written - k1601To1970) * 100,
                   static_cast<int64_t>(info.dwVolumeSerialNumber),
                   joined(info.nFileIndexHigh, info.nFileIndexLow)};
}
#else
std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<int64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino)};
}
#endif

bool StandsAsIndexed(const std::string& path, const FileStamp& indexed) {
  // An empty optional equals no stamp, so a file that cannot be examined counts as changed.
  return StampOf(path) == indexed;
}

Sha256Digest PictureHash(const Picture& picture) {
  Sha256Hasher hasher;
  // The size goes in first, so that the same 16 pixels as 2 by 8 and as 4 by 4 get different
  // digests.
  const uint32_t size[2] = {static_cast<uint32_t>(picture.width),
                            static_cast<uint32_t>(picture.height)};
  hasher.Update({reinterpret_cast<const uint8_t*>(size), sizeof size});
  hasher.Update({reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                 picture.pixels.size() * sizeof(uint32_t)});
  return hasher.Finish();
}

IndexedFile PrepareFile(FileReader& reader, const OutcomeRecord& opened, const FileStamp& stamp,
                        IndexLookup& lookup, PictureLoader* pictures) {
  const std::string& path = opened.path;
  IndexedFile out;
  out.path = path;
  out.stamp = stamp;
  if (!opened.ok()) {
    out.file.path = path;
    out.file.outcome = opened;
    return out;
  }
  std::vector<uint8_t> bytes;
  if (reader.Size() <= kMaxWholeReadBytes) {
    bytes = reader.Bytes(0, reader.Size());
    out.content = Sha256(bytes);
  } else {
    out.content = DigestInPieces(reader);
  }
  out.same_as = lookup.FileWithContent(out.content);
  if (out.same_as) return out;

  // Empty bytes mean either an empty file or one too large to read whole; the size tells them
  // apart. Parsing from memory saves a second read and gives the model the very bytes that were
  // digested.
  if (!bytes.empty() || reader.Size() == 0) {
    FileReader memory;
    memory.OpenBytes(bytes);
    out.file = ReadObjectFile(memory, path, pictures);
  } else {
    out.file = ReadObjectFile(reader, path, pictures);
  }
  EncodeShownPictures(out, lookup);
  return out;
}

IndexedFile PrepareFile(const std::string& path, const FileStamp& stamp, IndexLookup& lookup,
                        PictureLoader* pictures) {
  FileReader reader;
  const OutcomeRecord opened = reader.Open(path);
  return PrepareFile(reader, opened, stamp, lookup, pictures);
}

}  // namespace vellmora::index
