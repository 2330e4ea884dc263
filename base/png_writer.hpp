#pragma once

// PNG files of decoded pictures.
//
// The file holds exactly the picture's pixels: 8-bit palette indexes when the
// picture has at most 256 colours (their alphas in a tRNS chunk when any is
// not opaque), as most thumbnails have; otherwise 8-bit RGB when every pixel
// is opaque, 8-bit RGBA (straight, not premultiplied alpha, as in Picture)
// when not. No gamma, colour profile or other chunk that would make a reader
// change the values. The chunks are IHDR, PLTE and tRNS for a palette, IDAT
// and IEND.
//
// The image data is a zlib stream: deflated by zlib where the build has it,
// otherwise in stored (uncompressed) blocks, which every PNG reader takes.

#include <cstdint>
#include <vector>

#include "base/picture.hpp"

namespace vellmora {

// The PNG file of `picture`. Empty for a null picture, or for one whose pixel
// count does not match its width and height.
std::vector<uint8_t> EncodePng(const Picture& picture);

// The CRC-32 of PNG chunks and zip files (polynomial 0xEDB88320), continued
// from `crc` (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace vellmora
