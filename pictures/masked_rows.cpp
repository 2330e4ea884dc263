/*
 * Reads 16- and 32-bit bitmap rows into opaque 0xAARRGGBB pixels. Each mask is turned once into a
 * shift and a bit count, which then serve every pixel. Offsets and masks are used as given, so the
 * layout must come from CheckBitmapFile for the same bytes.
 */
#include "pictures/masked_rows.hpp"

#include <bit>
#include <cstddef>

namespace vellmora {

namespace {

struct Channel {
  int shift = 0;
  int bits = 0;
};

// CheckBitmapFile takes only masks of one unbroken run of ones.
Channel ChannelOf(uint32_t mask) {
  // The default 16-bit green mask 0x03E0 gives shift 5 and 5 bits.
  const int shift = std::countr_zero(mask);
  return {shift, std::popcount(mask)};
}

uint32_t PixelAt(const uint8_t* row, int64_t x, uint32_t depth) {
  if (depth == 16) return row[2 * x] | uint32_t{row[2 * x + 1]} << 8;
  const uint8_t* p = row + 4 * x;
  return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

uint8_t ScaleChannel(uint32_t value, int bits) {
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  uint32_t out = value << (8 - bits);
  // Each pass doubles the bits filled from the top: a 1-bit 1 goes 0x80, 0xC0, 0xF0, 0xFF.
  for (int filled = bits; filled < 8; filled *= 2) out |= out >> filled;
  return static_cast<uint8_t>(out);
}

Picture DecodeMaskedRows(std::span<const uint8_t> bytes, const BitmapLayout& layout, uint8_t fill) {
  Channel channels[3];
  for (int c = 0; c < 3; ++c) channels[c] = ChannelOf(layout.masks[c]);
  Picture picture;
  picture.width = static_cast<int>(layout.width);
  picture.height = static_cast<int>(layout.height);
  picture.pixels.assign(static_cast<size_t>(layout.width * layout.height), fill * 0x01010101u);
  for (int64_t stored = 0; stored < layout.height; ++stored) {
    const uint8_t* row = bytes.data() + layout.bits_at + stored * layout.RowBytes();
    // Bottom-up rows are mirrored: of 3 rows, stored row 0 lands at y 2.
    const int64_t y = layout.top_down ? stored : layout.height - 1 - stored;
    uint32_t* out = picture.pixels.data() + y * layout.width;
    for (int64_t x = 0; x < layout.width; ++x) {
      const uint32_t pixel = PixelAt(row, x, layout.depth);
      uint32_t argb = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const uint32_t value = (pixel & layout.masks[c]) >> channels[c].shift;
        // Shifts of 16, 8 and 0 place red, green and blue.
        argb |= uint32_t{ScaleChannel(value, channels[c].bits)} << (16 - 8 * c);
      }
      out[x] = argb;
    }
  }
  return picture;
}

}  // namespace vellmora
