/*
 * Works out from a bitmap's headers where its colour table and pixel rows lie. ReadBitmapLayout
 * makes sure only that the fields it reads are inside the data; the sizes they state go on
 * unchecked into RowBytes and RowsEnd.
 */
#include "base/bitmap_file.hpp"

#include <algorithm>
#include <cstdint>

namespace vellmora {

namespace {

// Little-endian. The caller has to know that `width` bytes from `at` on are inside `bytes`.
uint32_t Le(std::span<const uint8_t> bytes, uint64_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<uint64_t>(i)];
  return value;
}

}  // namespace

uint64_t BitmapLayout::RowBytes() const {
  // Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
  // bytes.
  return (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
}

uint64_t BitmapLayout::RowsEnd() const {
  const uint64_t start = std::max(bits_at, table_end);
  const uint64_t rows = static_cast<uint64_t>(height);
  // A stated size far beyond any data ends past every file rather than wrapping.
  if (rows > 0 && RowBytes() > (UINT64_MAX - start) / rows) return UINT64_MAX;
  return start + RowBytes() * rows;
}

std::optional<BitmapLayout> ReadBitmapLayout(std::span<const uint8_t> bytes) {
  const uint64_t size = bytes.size();
  const uint64_t h = kBitmapFileHeaderSize;
  if (size < h + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BitmapLayout out;
  out.header_size = Le(bytes, h, 4);
  const bool core = out.header_size == kBitmapCoreHeaderSize;
  if (!core && out.header_size < kBitmapInfoHeaderSize) return std::nullopt;
  // A longer header need not be there in full, as no field past its first 36 bytes is read.
  if (h + (core ? kBitmapCoreHeaderSize : kBitmapInfoHeaderSize) > size) return std::nullopt;

  out.bits_at = Le(bytes, 10, 4);
  // Signed in the later headers, where a negative height means rows from the top.
  out.width =
      core ? int64_t{Le(bytes, h + 4, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 4, 4))};
  int64_t height =
      core ? int64_t{Le(bytes, h + 6, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 8, 4))};
  out.top_down = height < 0;
  // Held in 64 bits, so even the lowest 32-bit height can be negated.
  out.height = out.top_down ? -height : height;
  out.planes = Le(bytes, h + (core ? 8 : 12), 2);
  out.depth = Le(bytes, h + (core ? 10 : 14), 2);
  if (!core) {
    out.compression = Le(bytes, h + 16, 4);
    out.image_size = Le(bytes, h + 20, 4);
    out.colours_used = Le(bytes, h + 32, 4);
  }

  uint64_t table = h + out.header_size;
  // The colour masks follow the 40-byte header; the later headers hold them.
  if (out.header_size == kBitmapInfoHeaderSize) {
    if (out.compression == kBitmapBitfields) table += 12;
    if (out.compression == kBitmapAlphaBitfields) table += 16;
  }
  if (out.depth <= 8) {
    // With 8 bits and no stated count the table has 256 colours of 4 bytes, so after a 40-byte
    // header it ends at 14 + 40 + 1024 = 1078.
    const uint64_t colours = out.colours_used ? out.colours_used : uint64_t{1} << out.depth;
    table += colours * (core ? 3 : 4);
  }
  out.table_end = table;
  return out;
}

}  // namespace vellmora
