/*
 * Builds bitmap files in memory from separately chosen parts. BitmapFile computes where the pixels
 * start before it writes anything, then appends the file header, info header, masks, colour table
 * and pixels, so that sum and the order of the appending steps have to change together. PackedRows
 * stands apart from it and makes uncompressed rows that can serve as the pixels.
 */
#include "samples/bitmap_builder.hpp"

namespace vellmora::fixture {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;

bool MasksAfterHeader(uint32_t header_size) {
  return header_size == kInfoHeaderSize || header_size == kOs2HeaderSize;
}

// The info header, padded with zeros to its stated size, with the masks inside
// when the form holds them there.
void PutInfoHeader(Bytes& out, const BitmapParts& p) {
  const size_t start = out.size();
  PutLE32(out, p.header_size);
  if (p.header_size == kCoreHeaderSize) {
    PutLE16(out, static_cast<uint16_t>(p.width));
    PutLE16(out, static_cast<uint16_t>(p.height));
    PutLE16(out, 1);
    PutLE16(out, p.depth);
    return;
  }
  PutLE32(out, static_cast<uint32_t>(p.width));
  PutLE32(out, static_cast<uint32_t>(p.height));
  PutLE16(out, 1);
  PutLE16(out, p.depth);
  PutLE32(out, p.compression);
  PutLE32(out, static_cast<uint32_t>(p.pixels.size()));
  PutLE32(out, 2835);
  PutLE32(out, 2835);
  PutLE32(out, static_cast<uint32_t>(p.palette.size()));
  PutLE32(out, 0);
  if (!MasksAfterHeader(p.header_size)) {
    for (uint32_t mask : p.masks) PutLE32(out, mask);
  }
  // The fields above take 40 bytes, so three masks exactly fill a 52-byte header, and a 108-byte
  // one gets 56 zero bytes after them. Masks beyond the stated size are cut off here.
  out.resize(start + p.header_size, 0);
}

}  // namespace

Bytes BitmapFile(const BitmapParts& parts) {
  BitmapParts p = parts;
  const bool core = p.header_size == kCoreHeaderSize;
  // A depth of 4 gives 16 entries; a longer table is cut to that number.
  if (core && p.depth <= 8) p.palette.resize(size_t{1} << p.depth, 0);
  const uint32_t entry = core ? 3 : 4;
  const auto masks_after =
      static_cast<uint32_t>(MasksAfterHeader(p.header_size) ? 4 * p.masks.size() : 0);
  // With a 40-byte header, three masks and no colour table this is 14 + 40 + 12 = 66.
  const uint32_t bits_at = kFileHeaderSize + p.header_size + masks_after +
                           entry * static_cast<uint32_t>(p.palette.size());
  Bytes out;
  PutText(out, "BM");
  PutLE32(out, bits_at + static_cast<uint32_t>(p.pixels.size()));
  PutLE32(out, 0);
  PutLE32(out, bits_at);
  PutInfoHeader(out, p);
  if (masks_after) {
    for (uint32_t mask : p.masks) PutLE32(out, mask);
  }
  for (uint32_t rgb : p.palette) {
    for (int shift = 0; shift < 24; shift += 8) out.push_back(static_cast<uint8_t>(rgb >> shift));
    if (entry == 4) out.push_back(0);
  }
  out.insert(out.end(), p.pixels.begin(), p.pixels.end());
  return out;
}

Bytes PackedRows(int width, int height, int depth, const std::function<uint32_t(int, int)>& value,
                 Rows rows) {
  // Five 24-bit pixels are 120 bits, which round up to four 32-bit words, 16 bytes.
  const size_t stride = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
  Bytes out;
  for (int i = 0; i < height; ++i) {
    const int y = rows == Rows::kTopDown ? i : height - 1 - i;
    Bytes row(stride, 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = value(x, y);
      if (depth < 8) {
        const int bit = x * depth;  // from the byte's top bit down
        // At depth 4, pixel 3 starts at bit 12 and lands unshifted in the low half of byte 1. The
        // value must fit in the depth, or it spills over its neighbours' bits.
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - depth - bit % 8));
        continue;
      }
      for (int b = 0; b < depth / 8; ++b) {
        row[static_cast<size_t>(x) * (depth / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace vellmora::fixture
