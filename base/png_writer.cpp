#include "base/png_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

#if VELLMORA_WITH_ZLIB
#include <zlib.h>
#endif

namespace vellmora {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColorRgb = 2;
constexpr uint8_t kColorPalette = 3;
constexpr uint8_t kColorRgba = 6;

// Row filter types (the first byte of every row of the image data).
enum Filter : uint8_t { kNone = 0, kPaeth = 4 };

void PutBE32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(out.data() + type_at, out.size() - type_at));
}

bool AllOpaque(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                     [](uint32_t argb) { return argb >> 24 == 0xFF; });
}

// The picture's rows as PNG samples (R, G, B[, A]), without filter bytes.
Bytes Samples(const Picture& picture, int channels) {
  Bytes out;
  out.reserve(picture.pixels.size() * static_cast<size_t>(channels));
  for (uint32_t argb : picture.pixels) {
    out.push_back(static_cast<uint8_t>(argb >> 16));
    out.push_back(static_cast<uint8_t>(argb >> 8));
    out.push_back(static_cast<uint8_t>(argb));
    if (channels == 4) out.push_back(static_cast<uint8_t>(argb >> 24));
  }
  return out;
}

// The Paeth predictor: of a, b and c, the one nearest to a + b - c (a on a
// tie, then b). Written with selects rather than branches, so that the
// row loop below becomes vector code.
int PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);          // |p - a|
  const int pb = std::abs(a - c);          // |p - b|
  const int pc = std::abs(a + b - 2 * c);  // |p - c|
  const int b_or_c = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : b_or_c;
}

// Row `row` filtered with Paeth against the row above (`prior`, zeros for
// the first row); `bpp` bytes per pixel. The first pixel, which has nothing
// to its left, is apart, so that the compiler makes the main loop vector
// code.
void PaethRow(const uint8_t* row, const uint8_t* prior, size_t length, size_t bpp, uint8_t* out) {
  const size_t first = std::min(bpp, length);
  for (size_t i = 0; i < first; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
  for (size_t i = first; i < length; ++i) {
    out[i] = static_cast<uint8_t>(row[i] - PaethPredictor(row[i - bpp], prior[i], prior[i - bpp]));
  }
}

// The filtered image data, every row with the Paeth filter. Trying each of
// the five filters on every row and keeping the one whose bytes are nearest
// zero (libpng's choice) made thumbnails only about 2% smaller, for five
// times the filtering work, which was a fifth of an index run's time.
Bytes FilteredRows(const Bytes& samples, size_t stride, size_t rows, size_t bpp) {
  Bytes out(rows * (stride + 1));
  const Bytes zeros(stride, 0);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = samples.data() + y * stride;
    const uint8_t* prior = y == 0 ? zeros.data() : row - stride;
    uint8_t* filtered = out.data() + y * (stride + 1);
    filtered[0] = kPaeth;
    PaethRow(row, prior, stride, bpp, filtered + 1);
  }
  return out;
}

#if VELLMORA_WITH_ZLIB

// A zlib stream at level 3, with a window and a match table sized to the
// data. A pass over a folder encodes thousands of thumbnails of a few
// kilobytes each: zlib's default tables (about 256 KiB, cleared for every
// stream) would cost more than the compression itself, and on such pictures
// level 3 takes about 40% of the default level's time for files about 5%
// larger. A window at least as large as the data finds every repeat the full
// window would.
Bytes ZlibStream(const Bytes& data) {
  // One call of deflate takes at most 4 GiB; no picture the readers decode
  // comes near that.
  if (data.size() > std::numeric_limits<uInt>::max() / 2) return {};
  int window_bits = 9;  // zlib's smallest window for a zlib stream
  while (window_bits < 15 && (size_t{1} << window_bits) < data.size()) ++window_bits;
  const int mem_level = std::max(1, window_bits - 7);  // a hash of window_bits bits

  z_stream stream{};
  constexpr int kLevel = 3;
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, window_bits, mem_level, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return {};
  }
  Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  return out;
}

#else

uint32_t Adler32(const Bytes& data) {
  constexpr uint32_t kMod = 65521;
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % kMod;
    b = (b + a) % kMod;
  }
  return b << 16 | a;
}

// A zlib stream of stored blocks: header, blocks of at most 65,535 bytes
// (length and its complement, little-endian), and the Adler-32 of the data.
Bytes ZlibStream(const Bytes& data) {
  constexpr size_t kMaxBlock = 65535;
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t length = std::min(kMaxBlock, data.size() - at);
    const bool last = at + length == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(at),
               data.begin() + static_cast<ptrdiff_t>(at + length));
    at += length;
  } while (at < data.size());
  PutBE32(out, Adler32(data));
  return out;
}

#endif

// Up to 256 distinct colours of a picture, in the order they first appear,
// and every pixel as its colour's index.
struct Palette {
  std::vector<uint32_t> colours;  // ARGB
  Bytes indexes;
};

// The picture's palette; nothing when it has more than 256 colours. Colours
// are found through a small open-addressed table, twice the largest palette.
std::optional<Palette> PaletteOf(const Picture& picture) {
  constexpr size_t kSlots = 512;
  constexpr int16_t kEmpty = -1;
  std::array<int16_t, kSlots> slots;
  slots.fill(kEmpty);
  Palette palette;
  palette.indexes.reserve(picture.pixels.size());
  for (uint32_t argb : picture.pixels) {
    size_t slot = (argb * 0x9E3779B1u) >> 23;  // the top 9 bits of a multiplicative hash
    while (slots[slot] != kEmpty && palette.colours[static_cast<size_t>(slots[slot])] != argb) {
      slot = (slot + 1) % kSlots;
    }
    if (slots[slot] == kEmpty) {
      if (palette.colours.size() == 256) return std::nullopt;
      slots[slot] = static_cast<int16_t>(palette.colours.size());
      palette.colours.push_back(argb);
    }
    palette.indexes.push_back(static_cast<uint8_t>(slots[slot]));
  }
  return palette;
}

// The PLTE chunk's data (red, green, blue of each colour) and the tRNS
// chunk's (each colour's alpha, up to the last colour that is not opaque;
// empty when all are).
Bytes PaletteColours(const Palette& palette) {
  Bytes out;
  for (uint32_t argb : palette.colours) {
    out.push_back(static_cast<uint8_t>(argb >> 16));
    out.push_back(static_cast<uint8_t>(argb >> 8));
    out.push_back(static_cast<uint8_t>(argb));
  }
  return out;
}

Bytes PaletteAlphas(const Palette& palette) {
  Bytes out;
  for (uint32_t argb : palette.colours) out.push_back(static_cast<uint8_t>(argb >> 24));
  while (!out.empty() && out.back() == 0xFF) out.pop_back();
  return out;
}

// Rows of palette indexes, each with filter type None: the recommended
// choice for palette images, whose index values predict nothing about their
// neighbours.
Bytes UnfilteredRows(const Bytes& indexes, size_t width, size_t rows) {
  Bytes out;
  out.reserve(rows * (width + 1));
  for (size_t y = 0; y < rows; ++y) {
    out.push_back(kNone);
    const auto row = indexes.begin() + static_cast<ptrdiff_t>(y * width);
    out.insert(out.end(), row, row + static_cast<ptrdiff_t>(width));
  }
  return out;
}

// Whether the picture is one that a PNG can hold: a size PNG allows and
// exactly width x height pixels (checked without overflow).
bool Encodable(const Picture& picture) {
  if (picture.IsNull()) return false;
  const auto width = static_cast<uint64_t>(picture.width);
  const auto height = static_cast<uint64_t>(picture.height);
  constexpr uint64_t kMaxSide = std::numeric_limits<int32_t>::max();
  if (width > kMaxSide || height > kMaxSide) return false;
  // Both sides are below 2^31, so the product fits in 64 bits.
  return width * height == picture.pixels.size();
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
  if (!Encodable(picture)) return {};
  const auto width = static_cast<size_t>(picture.width);
  const auto height = static_cast<size_t>(picture.height);
  const std::optional<Palette> palette = PaletteOf(picture);
  uint8_t color_type = kColorPalette;
  Bytes rows;
  if (palette) {
    rows = UnfilteredRows(palette->indexes, width, height);
  } else {
    const bool opaque = AllOpaque(picture);
    const int channels = opaque ? 3 : 4;
    color_type = opaque ? kColorRgb : kColorRgba;
    rows = FilteredRows(Samples(picture, channels), width * static_cast<size_t>(channels), height,
                        static_cast<size_t>(channels));
  }
  const Bytes idat = ZlibStream(rows);
  if (idat.empty()) return {};

  Bytes header;
  PutBE32(header, static_cast<uint32_t>(picture.width));
  PutBE32(header, static_cast<uint32_t>(picture.height));
  header.push_back(8);  // bits per sample, or per palette index
  header.push_back(color_type);
  header.push_back(0);  // deflate
  header.push_back(0);  // filter method 0 (the five row filters)
  header.push_back(0);  // not interlaced

  Bytes out(kSignature.begin(), kSignature.end());
  PutChunk(out, "IHDR", header);
  if (palette) {
    PutChunk(out, "PLTE", PaletteColours(*palette));
    if (const Bytes alphas = PaletteAlphas(*palette); !alphas.empty())
      PutChunk(out, "tRNS", alphas);
  }
  // Image data in chunks of at most 1 MiB, well below the largest chunk length.
  constexpr size_t kMaxIdat = 1 << 20;
  for (size_t at = 0; at < idat.size(); at += kMaxIdat) {
    const auto begin = idat.begin() + static_cast<ptrdiff_t>(at);
    PutChunk(out, "IDAT",
             Bytes(begin, begin + static_cast<ptrdiff_t>(std::min(kMaxIdat, idat.size() - at))));
  }
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace vellmora
