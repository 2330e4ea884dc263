#pragma once

// The layout of a Windows bitmap file, the data of a bitmap chunk: a 14-byte
// file header ("BM", the file size, the offset of the pixel rows), an info
// header, the colour masks or colour table, and the pixel rows, from the
// bottom up unless the height is negative. This is the one check that both
// decoders make before they decode: it says where the headers, the masks,
// the colour table and the rows lie, and accepts only the bitmaps that the
// system's decoder takes and whose every part lies inside the data, so that
// no decoder is handed rows the data does not hold.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vellmora {

inline constexpr uint64_t kBitmapFileHeaderSize = 14;

// The info header's sizes: the oldest form (16-bit width and height, 3-byte
// colour table entries), the usual one, the two that add the colour masks
// (and alpha mask) to it, the OS/2 form and the two later Windows forms.
inline constexpr uint32_t kBitmapCoreHeaderSize = 12;
inline constexpr uint32_t kBitmapInfoHeaderSize = 40;
inline constexpr uint32_t kBitmapV2HeaderSize = 52;
inline constexpr uint32_t kBitmapV3HeaderSize = 56;
inline constexpr uint32_t kBitmapOs2HeaderSize = 64;
inline constexpr uint32_t kBitmapV4HeaderSize = 108;
inline constexpr uint32_t kBitmapV5HeaderSize = 124;

// The compression field of the info header (0 in the oldest form).
enum BitmapCompression : uint32_t {
  kBitmapRgb = 0,
  kBitmapRle8 = 1,
  kBitmapRle4 = 2,
  kBitmapBitfields = 3,
  kBitmapAlphaBitfields = 6,
};

// Red, green and blue masks of a 16- or 32-bit pixel.
using ColourMasks = std::array<uint32_t, 3>;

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
  uint64_t table_at = 0;      // where the colour table starts
  uint64_t table_end = 0;     // where the colour masks and colour table end
  ColourMasks masks{};        // of a 16- or 32-bit pixel (the default ones without bit fields)

  bool Core() const { return header_size == kBitmapCoreHeaderSize; }
  bool RunLength() const { return compression == kBitmapRle8 || compression == kBitmapRle4; }
  bool Paletted() const { return depth <= 8; }
  // The colour table's entries: 3 bytes in the oldest form, 4 otherwise.
  uint64_t TableEntryBytes() const { return Core() ? 3 : 4; }
  // The colour table's entry count for a paletted bitmap.
  uint64_t TableEntries() const;
  // The bytes of one stored row, padded to four bytes.
  uint64_t RowBytes() const;
  // Where uncompressed rows end, read from the stated offset.
  uint64_t RowsEnd() const;
};

// The layout of `bytes` when they begin as a bitmap file does, with an info
// header of a known size that lies inside them; nothing otherwise. Sizes
// and offsets are as stated, not yet checked against the data.
std::optional<BitmapLayout> ReadBitmapLayout(std::span<const uint8_t> bytes);

// The layout of `bytes` when they are a Windows bitmap file that the
// system's decoder takes (info header of 12, 40, 52, 56, 108 or 124 bytes;
// one plane; 1, 4, 8, 16, 24 or 32 bits; a compression the depth allows;
// contiguous, non-overlapping colour masks), at most kMaxPicturePixels
// pixels, whose headers, masks, colour table and pixel data all lie inside
// `bytes`; nothing otherwise. Other picture formats (PNG, GIF, JPEG, ...)
// are no bitmap.
std::optional<BitmapLayout> CheckBitmapFile(std::span<const uint8_t> bytes);

}  // namespace vellmora
