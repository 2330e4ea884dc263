#pragma once

// Every limit the program puts on what it reads from a file, and on the
// names it writes from what it read, in one place. Files are untrusted input:
// each limit keeps the memory and time that one file can cost in proportion
// to its size, whatever its bytes claim. The fuzzers check their findings
// against these same values.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vellmora {

// Longest text kept from an object file (names, catalogue name and
// description). Longer texts are cut here so that a hostile file cannot make
// 255 names each as long as the file; scanning still goes to the stop byte.
inline constexpr int64_t kMaxTextBytes = 64 * 1024;

// The most pixels one decoded picture may have. A thumbnail is far smaller; a
// compressed picture of a few bytes that claims more (an RLE bitmap of
// 4000 x 4000 fits in 1 KB) would cost tens of megabytes and a long decode
// per image-list item.
inline constexpr int64_t kMaxPicturePixels = 1024 * 1024;

// Largest picture file read into memory for decoding. Picture files are
// thumbnails of at most 64 KB (the low 16 bits of a chunk size); anything far
// larger is not read.
inline constexpr int64_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// Largest object file that a pass over many files (the scan) reads into
// memory in one piece. Real object files are far smaller; a larger one is read
// through the file as a single load is, so each file in flight holds at most
// this much. The Windows viewer reads a file whose name the ANSI code page
// cannot hold in one piece too, and does not open a larger one.
inline constexpr int64_t kMaxWholeReadBytes = 64 * 1024 * 1024;

// The decoded pixels that one load of an object file may hold, all pictures
// together: eight per byte of the object file (an uncompressed picture never
// has more, at one bit a pixel), and at least room for 255 ordinary
// thumbnails. Every bitmap entry may name the same small, highly compressed
// picture, so a limit per picture alone would let a file of a few kilobytes
// fill hundreds of megabytes.
inline constexpr int64_t kLoadPixelsPerFileByte = 8;
inline constexpr int64_t kMinLoadPixels = 4 * 1024 * 1024;

constexpr int64_t LoadPixelBudget(int64_t file_size) {
  return std::max(kMinLoadPixels, kLoadPixelsPerFileByte * file_size);
}

// The budget is checked before each picture is decoded, so one load ends at
// most one picture over it.
constexpr int64_t MaxLoadPixels(int64_t file_size) {
  return LoadPixelBudget(file_size) + kMaxPicturePixels;
}

// Largest registry or profile file that the settings reader reads. It holds
// the whole file, and for a registry file every key and value in UTF-16,
// while the main window is created. A fresh Wine prefix's system.reg is
// under 2 MB and a much-used one some tens of MB; profile files are a few
// kilobytes. A larger file is not read at all: its keys and values read as
// missing, so start-up delivers the default instead of stalling or running
// out of memory on a file that no set-up writes.
inline constexpr int64_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

// Registry link keys followed in a row while looking up one key. Link keys
// that point at each other in a cycle end the lookup, as missing, after this
// many, instead of walking forever.
inline constexpr int kMaxLinkHops = 16;

// Longest file-name stem, in bytes, that the `thumbs` command names an
// output folder after. Room for "~" and a count, and for "bitmap-255.png"
// inside the folder, within the 255 bytes a name may have.
inline constexpr size_t kMaxStemBytes = 200;

}  // namespace vellmora
