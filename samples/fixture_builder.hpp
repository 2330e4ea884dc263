#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Builds object files byte by byte, for the tests, the benchmarks, the fuzz
// seeds and the bundled samples. Everything is explicit so that a test can
// also build damaged or hostile files.
namespace vellmora::fixture {

using Bytes = std::vector<uint8_t>;

void PutBE32(Bytes& out, uint32_t value);
void PutLE16(Bytes& out, uint16_t value);
void PutLE32(Bytes& out, uint32_t value);
void PutText(Bytes& out, const std::string& text);  // the bytes, no terminator
Bytes TextBytes(const std::string& text);

// How a Windows bitmap file stores its pixel rows: from the bottom row up (a
// positive height, the usual), from the top row down (a negative height), or
// run-length encoded with 8-bit indexes (BI_RLE8, from the bottom row up).
enum class Rows { kBottomUp, kTopDown, kRunLength };

// A 24-bit Windows bitmap file; `color(x, y)` gives 0xRRGGBB, y from the top.
// `rows` is kBottomUp or kTopDown.
Bytes Bitmap(int width, int height, const std::function<uint32_t(int, int)>& color,
             Rows rows = Rows::kBottomUp);

// An 8-bit Windows bitmap file with a palette of up to 256 colours 0xRRGGBB;
// `index(x, y)` gives a pixel's palette index, y from the top.
Bytes PalettedBitmap(int width, int height, const std::vector<uint32_t>& palette,
                     const std::function<uint8_t(int, int)>& index, Rows rows);

// A chunk: the 76-byte header (type, big-endian size, big-endian id, flags, label
// padded with zeros to 64 bytes) and the data. `size` overrides the size field.
Bytes Chunk(const std::string& type, int16_t id, const std::string& label, const Bytes& data,
            std::optional<uint32_t> size = std::nullopt);

// Chunk data of an object definition: price at data offset 36, room byte at
// 78, type byte at 80 and catalogue-strings id at 82.
Bytes ObjdData(int16_t price, uint8_t room, uint8_t type, int16_t catalog_id);

// Chunk data of a catalogue-strings chunk with one language: the name, an
// empty comment, the description.
Bytes CtssData(const std::string& name, const std::string& desc);

// One entry of a resource map type list.
struct MapEntry {
  int32_t offset = 0;
  int16_t id = 0;
  std::string name;
  // Whether a 0xA3 follows the name's zero byte; by default, when the name
  // with its zero has an odd length (the format pads entries to even length).
  std::optional<bool> pad = std::nullopt;
};

// A type list: tag (the type name reversed), a 4-byte count, the entries.
// `count` overrides the count field. Catalogue-strings entries are written in
// the same layout as the others (offset, id, flags, name, padding).
Bytes TypeList(const std::string& type, const std::vector<MapEntry>& entries,
               std::optional<uint32_t> count = std::nullopt);

// The data of a map chunk: the 20 bytes before the lists, then the lists.
Bytes MapData(const std::vector<Bytes>& lists);

// An object file under construction: the 64-byte header, then chunks in the
// order added. Offsets are known as soon as a chunk is added.
class IffFile {
 public:
  IffFile();
  // Appends a chunk (or any bytes) and returns its file offset.
  int32_t Add(const Bytes& chunk);
  int32_t Add(const std::string& type, int16_t id, const std::string& label, const Bytes& data);
  int32_t Size() const { return static_cast<int32_t>(bytes_.size()); }
  // Points header bytes 60 to 63 at an offset.
  void SetMapOffset(uint32_t offset);
  // Appends the map chunk built from `lists` and points the header at it.
  int32_t AddMap(const std::vector<Bytes>& lists);
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

// A well-formed object file from plain descriptions, with a distractor chunk
// of another type before each kind.
struct ObjectItem {
  std::string name;
  int16_t id = 0;
  int16_t price = 0;
  uint8_t room = 0;
  uint8_t type = 0;
  int16_t catalog_id = 0;
};
struct CatalogItem {
  int16_t id = 0;
  std::string name;
  std::string desc;
};
struct BitmapItem {
  int16_t id = 0;
  Bytes data;  // the chunk data: normally a bitmap file
};
Bytes ObjectFile(const std::vector<ObjectItem>& objects, const std::vector<CatalogItem>& catalogs,
                 const std::vector<BitmapItem>& bitmaps);

bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace vellmora::fixture
