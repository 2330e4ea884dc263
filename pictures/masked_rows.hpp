#pragma once

// The rows of a 16- or 32-bit bitmap, whose pixels are read through colour
// masks (the stated bit fields, or the default 5:5:5 and 8:8:8 ones), turned
// into a picture with every channel scaled exactly: a channel's full value is
// 255 whatever its width. Used by the Qt decoder, whose own bit-field reading
// scales channels inexactly (a 5-bit white gives 248, a 10-bit one black).

#include <cstdint>
#include <span>

#include "base/picture.hpp"
#include "pictures/bitmap_layout.hpp"

namespace vellmora {

// A channel of `bits` bits (1 to 32) as 8 bits: the value's bits repeated
// down to fill 8 when narrower, its top 8 bits when wider.
uint8_t ScaleChannel(uint32_t value, int bits);

// The picture of `bytes`, a bitmap that CheckBitmapFile took with `layout`
// (16 or 32 bits per pixel), every pixel opaque. The pixel buffer is filled
// with `fill` first; every pixel is then written from the rows.
Picture DecodeMaskedRows(std::span<const uint8_t> bytes, const BitmapLayout& layout, uint8_t fill);

}  // namespace vellmora
