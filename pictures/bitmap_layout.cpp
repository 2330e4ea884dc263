#include "pictures/bitmap_layout.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/limits.hpp"

namespace vellmora {

namespace {

uint32_t Le(std::span<const uint8_t> bytes, uint64_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<uint64_t>(i)];
  return value;
}

bool KnownHeaderSize(uint32_t size) {
  switch (size) {
    case kBitmapCoreHeaderSize:
    case kBitmapInfoHeaderSize:
    case kBitmapV2HeaderSize:
    case kBitmapV3HeaderSize:
    case kBitmapOs2HeaderSize:
    case kBitmapV4HeaderSize:
    case kBitmapV5HeaderSize:
      return true;
    default:
      return false;
  }
}

bool Bitfields(uint32_t compression) {
  return compression == kBitmapBitfields || compression == kBitmapAlphaBitfields;
}

// The masks a 16-, 24- or 32-bit pixel is read with when the file states none.
ColourMasks DefaultMasks(uint32_t depth) {
  if (depth == 16) return {0x7C00, 0x03E0, 0x001F};  // 5 bits each, the top bit unused
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// The colour masks, where the info header's size puts them: after a 40-byte
// header, inside the header of 52 bytes and more (at the same place); the
// OS/2 header holds none. `end` moves past masks that follow the header.
ColourMasks ReadMasks(std::span<const uint8_t> bytes, const BitmapLayout& b, uint64_t& end) {
  if (!Bitfields(b.compression) || b.Core() || b.header_size == kBitmapOs2HeaderSize) {
    return DefaultMasks(b.depth);
  }
  const uint64_t at = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
  if (b.header_size == kBitmapInfoHeaderSize) {
    end += b.compression == kBitmapAlphaBitfields ? 16 : 12;
  }
  if (at + 12 > bytes.size()) return {};
  return {Le(bytes, at, 4), Le(bytes, at + 4, 4), Le(bytes, at + 8, 4)};
}

bool DepthAllowed(const BitmapLayout& b) {
  switch (b.depth) {
    case 1:
    case 4:
    case 8:
    case 24:
      return b.compression == kBitmapRgb || (b.depth == 8 && b.compression == kBitmapRle8) ||
             (b.depth == 4 && b.compression == kBitmapRle4);
    case 16:
    case 32:
      return !b.Core() && (b.compression == kBitmapRgb || b.compression == kBitmapBitfields);
    default:
      return false;
  }
}

// One unbroken run of ones inside the pixel's bits, sharing none with the others.
bool MasksSound(const BitmapLayout& b) {
  uint32_t seen = 0;
  for (uint32_t mask : b.masks) {
    if (mask == 0 || (seen & mask) != 0) return false;
    if (b.depth < 32 && (mask >> b.depth) != 0) return false;
    const uint32_t low = mask >> std::countr_zero(mask);
    if ((low & (low + 1)) != 0) return false;
    seen |= mask;
  }
  return true;
}

}  // namespace

uint64_t BitmapLayout::TableEntries() const {
  if (!Paletted()) return colours_used;
  return colours_used ? colours_used : uint64_t{1} << depth;
}

uint64_t BitmapLayout::RowBytes() const {
  return (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
}

uint64_t BitmapLayout::RowsEnd() const {
  const uint64_t rows = static_cast<uint64_t>(height);
  // A stated size far beyond any data ends past every file rather than wrapping.
  if (rows > 0 && RowBytes() > (UINT64_MAX - bits_at) / rows) return UINT64_MAX;
  return bits_at + RowBytes() * rows;
}

std::optional<BitmapLayout> ReadBitmapLayout(std::span<const uint8_t> bytes) {
  const uint64_t size = bytes.size();
  const uint64_t h = kBitmapFileHeaderSize;
  if (size < h + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BitmapLayout out;
  out.header_size = Le(bytes, h, 4);
  if (!KnownHeaderSize(out.header_size) || h + out.header_size > size) return std::nullopt;
  const bool core = out.Core();

  out.bits_at = Le(bytes, 10, 4);
  // Unsigned in the oldest header; signed in the later ones, where a negative
  // height means rows from the top.
  out.width =
      core ? int64_t{Le(bytes, h + 4, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 4, 4))};
  const int64_t height =
      core ? int64_t{Le(bytes, h + 6, 2)} : int64_t{static_cast<int32_t>(Le(bytes, h + 8, 4))};
  out.top_down = height < 0;
  out.height = out.top_down ? -height : height;
  out.planes = Le(bytes, h + (core ? 8 : 12), 2);
  out.depth = Le(bytes, h + (core ? 10 : 14), 2);
  if (!core) {
    out.compression = Le(bytes, h + 16, 4);
    out.image_size = Le(bytes, h + 20, 4);
    out.colours_used = Le(bytes, h + 32, 4);
  }
  uint64_t table = h + out.header_size;
  out.masks = ReadMasks(bytes, out, table);
  out.table_at = table;
  out.table_end = table + out.TableEntries() * out.TableEntryBytes();
  return out;
}

std::optional<BitmapLayout> CheckBitmapFile(std::span<const uint8_t> bytes) {
  std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
  if (!layout) return std::nullopt;
  const BitmapLayout& b = *layout;
  const uint64_t size = bytes.size();
  // The OS/2 form is no Windows bitmap: its fields past the first 40 bytes
  // mean other things than the later Windows headers' do.
  if (b.header_size == kBitmapOs2HeaderSize) return std::nullopt;
  if (b.width <= 0 || b.height <= 0 || b.planes != 1 || !DepthAllowed(b) ||
      b.width * b.height > kMaxPicturePixels) {
    return std::nullopt;
  }
  if (b.Paletted() && b.colours_used > (uint64_t{1} << b.depth)) return std::nullopt;
  if (b.depth >= 16 && !MasksSound(b)) return std::nullopt;
  // The rows come after the headers, masks and colour table, all inside the
  // data. (A colour table beside true-colour rows is unused, but must lie
  // inside the data too.)
  const uint64_t rows_from = b.Paletted() ? b.table_end : b.table_at;
  if (b.table_end > size || b.bits_at < rows_from || b.bits_at > size) return std::nullopt;
  if (b.RunLength()) {
    // Run-length data is decoded up to its stated size, from the bottom.
    if (b.top_down || b.image_size == 0 || b.bits_at + b.image_size > size) return std::nullopt;
    return layout;
  }
  if (b.RowsEnd() > size) return std::nullopt;
  return layout;
}

}  // namespace vellmora
