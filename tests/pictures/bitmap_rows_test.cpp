// Where a bitmap file's colour table and rows lie, for the headers' forms,
// and rows that a stated size would put past any file.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/bitmap_layout.hpp"

namespace vellmora {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<size_t>(i)] = (value >> (8 * i)) & 0xFF;
}

// A file header and an info header of `header_size` bytes, the rest zeros.
Bytes Headers(uint32_t header_size, int32_t width, int32_t height, uint16_t depth, size_t total) {
  Bytes bytes(total, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put(bytes, 2, static_cast<uint32_t>(total), 4);
  Put(bytes, 14, header_size, 4);
  if (header_size == kBitmapCoreHeaderSize) {
    Put(bytes, 18, static_cast<uint32_t>(width), 2);
    Put(bytes, 20, static_cast<uint32_t>(height), 2);
    Put(bytes, 22, 1, 2);
    Put(bytes, 24, depth, 2);
  } else {
    Put(bytes, 18, static_cast<uint32_t>(width), 4);
    Put(bytes, 22, static_cast<uint32_t>(height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, depth, 2);
  }
  return bytes;
}

// The oldest header's colour table holds 3 bytes a colour, the later ones'
// 4: a core-header bitmap whose data is exactly its table and rows fits.
TEST(BitmapLayout, ColourTableEntriesAreThreeBytesAfterACoreHeader) {
  struct Case {
    const char* name;
    uint32_t header_size;
    uint64_t entry_size;
  };
  for (const Case& c :
       {Case{"core", kBitmapCoreHeaderSize, 3}, Case{"info", kBitmapInfoHeaderSize, 4}}) {
    SCOPED_TRACE(c.name);
    const uint64_t table_end = 14 + c.header_size + 256 * c.entry_size;
    // 5 pixels of 8 bits: rows of 8 bytes.
    Bytes bytes = Headers(c.header_size, 5, 3, 8, table_end + 3 * 8);
    Put(bytes, 10, static_cast<uint32_t>(table_end), 4);  // the rows right after the table
    const std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->table_end, table_end);
    EXPECT_EQ(layout->RowBytes(), 8u);
    EXPECT_EQ(layout->RowsEnd(), bytes.size());
  }
}

// A width and depth whose rows, times a height of 2^31 (stated negative: rows
// from the top), make exactly 2^64 bytes: the end of the rows must lie past
// every file rather than wrap to the start of the rows.
TEST(BitmapLayout, RowsTooLargeForAnyFileEndPastTheData) {
  Bytes bytes = Headers(kBitmapInfoHeaderSize, 1 << 30, INT32_MIN, 64, 64);
  const std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->top_down);
  EXPECT_EQ(layout->height, int64_t{1} << 31);
  EXPECT_EQ(layout->RowBytes(), uint64_t{1} << 33);
  EXPECT_GT(layout->RowsEnd(), bytes.size());
}

}  // namespace
}  // namespace vellmora
