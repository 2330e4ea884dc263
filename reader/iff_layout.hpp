#pragma once

// THE OBJECT FILE, AS FAR AS THIS PROGRAM READS IT
//
// Every offset below is a byte offset. "Chunk offset N" is N bytes from a
// chunk's first byte; "data offset N" is chunk offset 76 + N, N bytes into the
// data that follows the chunk header. Values of 2 and 4 bytes are
// little-endian and signed unless marked big-endian. Bytes past the end of
// the file read as 0 (FileReader), so no layout below is trusted to fit.
//
// FILE HEADER
//    0   8   the text "IFF FILE", compared byte for byte
//    8  52   not read
//   60   4   file offset of the resource map chunk, big-endian; an offset of
//            0x80000000 or more is rejected (it is no position in a file)
//
// CHUNK HEADER (76 bytes; opens every chunk)
//    0   4   type, e.g. "rsmp"; compared for the map chunk only
//    4   4   size of the whole chunk, header included, big-endian. Only the
//            low 16 bits (bytes 6 and 7) are read, see ChunkSize16, so a chunk
//            of 64 KB or more is taken modulo 65536
//    8   2   id: not read (ids come from the map)
//   10   2   flags: not read
//   12  64   label: text up to the first zero byte; without one it runs on
//            into the data
//   76       the chunk data
//
// RESOURCE MAP (chunk type "rsmp")
//   data 0..19  not read
//   data 20..   type lists, one after another. A type list is a 4-byte tag
//               (the chunk type byte-reversed: "DJBO" lists the object
//               chunks, "SSTC" the catalogue-strings chunks, "_PMB" the
//               bitmaps), a 4-byte count of which only the low byte is read,
//               then the entries. The map is not walked list by list: every
//               byte position from data offset 20 on, ChunkSize16 + 1 of them,
//               is compared with the three tags, and the last match of each
//               gives the offset of its list's count.
//
// MAP ENTRIES (from the entry's first byte)
//   every type   0  4  file offset of the chunk
//                4  2  chunk id
//   objects      8  ..  name, never kept. Its first byte is passed over
//                       whatever it is (even a zero), then the name runs to a
//                       zero byte; one 0xA3 after that zero is padding.
//   catalogue    entries are always 10 bytes apart (an empty name: a zero
//                byte and the padding)
//   bitmaps      8  ..  name, never kept: bytes up to and including the first
//                       0x00 or 0x10 (the first byte always counts); one 0xA3
//                       after it is padding.
//
// OBJECT CHUNK (object definition; fields read per object)
//   chunk 12                label: the object's name
//   data  36 (chunk 112)    2  price
//   data  78 (chunk 154)    1  room byte, one bit per room
//   data  80 (chunk 156)    1  type byte, one bit per type
//   data  82 (chunk 158)    2  id of its catalogue-strings chunk
//
// CATALOGUE-STRINGS CHUNK
//   data 0..4   not read
//   data 5      the catalogue name, up to a zero byte; then bytes up to and
//               including a byte 1 are skipped; then the description, up to a
//               zero byte. Each text is cut at kMaxTextBytes (base/limits.hpp).
//
// BITMAP CHUNK
//   data 0 .. ChunkSize16 - 77   a complete picture file (a Windows bitmap)

#include <cstdint>

#include "base/file_reader.hpp"

namespace vellmora::iff {

// File header.
inline constexpr const char* kFileTag = "IFF FILE";
inline constexpr int64_t kFileTagSize = 8;
inline constexpr int64_t kMapOffsetField = 60;

// Chunk header.
inline constexpr int64_t kChunkTypeSize = 4;
inline constexpr int64_t kChunkSizeLow16 = 6;  // bytes 6 and 7 of the big-endian size
inline constexpr int64_t kChunkLabel = 12;
inline constexpr int64_t kChunkHeaderSize = 76;

// Resource map and its type lists.
inline constexpr const char* kMapType = "rsmp";
inline constexpr int64_t kMapTypeLists = kChunkHeaderSize + 20;
inline constexpr int64_t kListTagSize = 4;
inline constexpr const char* kObjectListTag = "DJBO";
inline constexpr const char* kCatalogListTag = "SSTC";
inline constexpr const char* kBitmapListTag = "_PMB";
inline constexpr int64_t kListEntries = 4;  // the entries follow the 4-byte count

// Map entries.
inline constexpr int64_t kEntryChunkOffset = 0;
inline constexpr int64_t kEntryId = 4;
inline constexpr int64_t kEntryName = 8;  // object and bitmap entries
inline constexpr int64_t kCatalogEntrySize = 10;
inline constexpr uint8_t kEntryPadding = 0xA3;
inline constexpr uint8_t kBitmapNameEnd = 0x10;  // ends a bitmap name, as 0x00 does

// Object chunk.
inline constexpr int64_t kObjectPrice = kChunkHeaderSize + 36;
inline constexpr int64_t kObjectRoom = kChunkHeaderSize + 78;
inline constexpr int64_t kObjectType = kChunkHeaderSize + 80;
inline constexpr int64_t kObjectCatalogId = kChunkHeaderSize + 82;

// Catalogue-strings chunk.
inline constexpr int64_t kCatalogName = kChunkHeaderSize + 5;
inline constexpr uint8_t kCatalogDescMark = 1;  // the description starts after it

// The low 16 bits of the size of the chunk at `chunk` (0 to 65535): the only
// part of the size this program reads. 0 when the chunk lies outside the file.
inline int32_t ChunkSize16(FileReader& file, int64_t chunk) {
  return file.Byte(chunk + kChunkSizeLow16) * 256 + file.Byte(chunk + kChunkSizeLow16 + 1);
}

}  // namespace vellmora::iff
