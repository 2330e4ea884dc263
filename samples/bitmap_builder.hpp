#pragma once

// Windows bitmap files of every header form, depth and compression, built
// from their parts, so that a test can also build odd and damaged ones.

#include <cstdint>
#include <functional>
#include <vector>

#include "samples/fixture_builder.hpp"

namespace vellmora::fixture {

struct BitmapParts {
  uint32_t header_size = 40;  // the info header's size: 12, 40, 52, 56, 64, 108 or 124
  int width = 1;
  int height = 1;  // negative: rows from the top (not in the 12-byte form)
  uint16_t depth = 24;
  uint32_t compression = 0;  // 0 plain rows, 1 and 2 run-length, 3 bit fields
  // Red, green and blue masks (bit fields): after a 40- or 64-byte header,
  // inside the larger ones, where the later Windows headers hold them.
  std::vector<uint32_t> masks;
  // The colour table, 0xRRGGBB each: 3 bytes an entry after a 12-byte
  // header, 4 otherwise. Its size is the stated colour count; the 12-byte
  // form states none and always holds all the colours its depth allows (the
  // table is filled up with black).
  std::vector<uint32_t> palette;
  Bytes pixels;  // the stored rows or run-length data, right after the table
};

Bytes BitmapFile(const BitmapParts& parts);

// Rows of `depth`-bit pixels (1, 4, 8, 16, 24 or 32), each padded with zeros
// to four bytes, in the order `rows` stores them (kBottomUp or kTopDown);
// `value(x, y)` gives the stored value of the pixel at x, y from the top: a
// palette index, or the bits of a 16-, 24- or 32-bit pixel.
Bytes PackedRows(int width, int height, int depth, const std::function<uint32_t(int, int)>& value,
                 Rows rows = Rows::kBottomUp);

}  // namespace vellmora::fixture
