#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/limits.hpp"
#include "base/outcome.hpp"
#include "base/services.hpp"
#include "reader/resources.hpp"

namespace vellmora {

class FileReader;

// The object file reading module: the resource tables of the file loaded
// last, and the routines that fill them and read an object's fields,
// catalogue text and thumbnails. Every routine opens the file by its path,
// reads at explicit offsets and closes it before it returns; bytes outside
// the file read as 0. No routine throws.
class ParseIFF {
 public:
  static constexpr int kTableSize = 301;
  // The sections of ReadObjectData: the price, and the room and type bytes.
  static constexpr int16_t kPriceSection = 1;
  static constexpr int16_t kRoomTypeSection = 5;

  template <class T>
  using Table = std::array<T, kTableSize>;

  // How LoadThumbnails hands each bitmap to the picture loader: by way of
  // temporary files in the program's folder (the viewer), or decoded from
  // memory, creating, writing and deleting no file at all (the command-line
  // tool). The pictures are the same either way.
  enum class ThumbnailRoute { kTemporaryFiles, kMemory };

  explicit ParseIFF(Services& services, ThumbnailRoute route = ThumbnailRoute::kTemporaryFiles)
      : services_(services), route_(route) {}

  void LoadIFF(const std::string& path);
  void ReadObjectData(const int16_t& index, const int16_t& section);
  void ReadCatalogText(const int16_t& index);
  void LoadThumbnails();

  // Has every routine read `bytes` as the contents of the object file at
  // `path` instead of opening it: the caller has read the file itself (the
  // Windows viewer, by a name that the routines' 8-bit paths cannot hold).
  // The bytes must stay alive and unchanged while in use; an empty path ends
  // this.
  void UseContents(const std::string& path, std::span<const uint8_t> bytes);
  // The same for a file that the caller could not read: every routine takes
  // the file at `path` as one that cannot be opened, for `reason`.
  void UseUnreadable(const std::string& path, const std::string& reason);

  // The full path of the object file chosen last; the routines other than
  // LoadIFF open the file by this path.
  std::string iffname;

  // Resource map.
  int32_t MapOffset = 0;
  int32_t MapSize = 0;  // the low 16 bits of the map chunk's size, 0 to 65535
  int32_t ObjectListOffset = 0;
  int32_t CatalogListOffset = 0;
  int32_t BitmapListOffset = 0;

  // Resource tables; only the entries below each count belong to the file.
  int32_t ObjectCount = 0;
  Table<int32_t> ObjectOffset{};
  Table<int16_t> ObjectID{};
  Table<std::string> ObjectName;
  Table<int16_t> ObjectCatalogID{};
  int32_t CatalogCount = 0;
  Table<int32_t> CatalogOffset{};
  Table<int32_t> CatalogID{};
  int16_t BitmapCount = 0;
  Table<int32_t> BitmapOffset{};
  Table<int32_t> BitmapID{};

  // Object definition fields, per object, and the texts of the last read.
  Table<int16_t> Price{};
  Table<int16_t> RoomFlags{};
  Table<int16_t> TypeFlags{};
  std::string RoomText;
  std::string TypeText;

  // Catalogue text of the last read.
  std::string CatalogName;
  std::string CatalogDesc;

  // Per object, the bitmap entry of its thumbnail or -1 (written by FillObjectList).
  Table<int16_t> ThumbIndex{};

  // How the last load ended: LoadIFF and the LoadThumbnails after it. An
  // unexpected failure in either (kFailed) leaves every count at 0 and the
  // image list empty.
  OutcomeRecord LoadOutcome;
  // How the last ReadObjectData or ReadCatalogText ended. When the file could
  // not be opened (kCannotOpen), that read changed nothing but what it clears
  // before opening.
  OutcomeRecord ReadOutcome;

 private:
  void KeepResources(const Resources& resources);
  // Opens the object file, or the bytes that UseContents gave for it, or
  // fails as UseUnreadable asked.
  OutcomeRecord OpenForRead(FileReader& file, const std::string& path) const;
  friend std::vector<int32_t> BitmapChunkSizes(const ParseIFF& reader);
  void DiscardLoad() noexcept;
  void LoadIFFUnguarded(const std::string& path);
  void ReadObjectDataUnguarded(int16_t index, int16_t section);
  void ReadCatalogTextUnguarded(int16_t index);
  void LoadThumbnailsUnguarded();

  Services& services_;
  ThumbnailRoute route_;
  std::string contents_path_;
  std::span<const uint8_t> contents_;
  std::optional<std::string> unreadable_reason_;
};

// The low 16 bits of the size of each listed bitmap chunk, in table order (the
// size the thumbnails are cut to), read from the file named by iffname; all 0
// when it cannot be opened.
std::vector<int32_t> BitmapChunkSizes(const ParseIFF& reader);

}  // namespace vellmora
