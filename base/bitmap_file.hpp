#pragma once

// The layout of a Windows bitmap file, the data of a bitmap chunk: a 14-byte
// file header ("BM", the file size, the offset of the pixel rows), an info
// header (12 bytes in the oldest form, 40 and more in the later ones), the
// colour masks or colour table, and the pixel rows, from the bottom up unless
// the height is negative. The decoders are the toolkits'; this only says
// where the headers, the colour table and the rows lie, so that a decoder is
// never handed rows the data does not hold.

#include <cstdint>
#include <optional>
#include <span>

namespace vellmora {

inline constexpr uint64_t kBitmapFileHeaderSize = 14;
inline constexpr uint32_t kBitmapCoreHeaderSize = 12;  // width, height: 16 bits each
inline constexpr uint32_t kBitmapInfoHeaderSize = 40;

// The compression field of the info header (0 in the oldest form).
enum BitmapCompression : uint32_t {
  kBitmapRgb = 0,
  kBitmapRle8 = 1,
  kBitmapRle4 = 2,
  kBitmapBitfields = 3,
  kBitmapAlphaBitfields = 6,
};

struct BitmapLayout {
  uint32_t header_size = 0;  // the info header's own size field
  int64_t width = 0;
  int64_t height = 0;  // without its sign
  bool top_down = false;
  uint32_t planes = 0;
  uint32_t depth = 0;  // bits per pixel
  uint32_t compression = kBitmapRgb;
  uint64_t image_size = 0;    // the stated size of the pixel data (0 when unstated)
  uint64_t colours_used = 0;  // the stated colour count (0: all a depth allows)
  uint64_t bits_at = 0;       // the offset of the pixel rows in the file header
  uint64_t table_end = 0;     // where the colour masks and colour table end

  bool Core() const { return header_size == kBitmapCoreHeaderSize; }
  bool RunLength() const { return compression == kBitmapRle8 || compression == kBitmapRle4; }
  // The bytes of one stored row, padded to four bytes.
  uint64_t RowBytes() const;
  // Where uncompressed rows end when read, as decoders read them, from the
  // stated offset or from the end of the colour table, whichever is later.
  uint64_t RowsEnd() const;
};

// The layout of `bytes` when they begin as a bitmap file does, with an info
// header of a known size that lies inside them; nothing otherwise. Sizes
// and offsets are as stated, not yet checked against the data.
std::optional<BitmapLayout> ReadBitmapLayout(std::span<const uint8_t> bytes);

}  // namespace vellmora
