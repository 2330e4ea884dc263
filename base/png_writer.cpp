#include "base/png_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#if VELLMORA_WITH_ZLIB
#include <zlib.h>
#endif

namespace vellmora {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColorRgb = 2;
constexpr uint8_t kColorRgba = 6;

// Row filter types (the first byte of every row of the image data).
enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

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

uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Row `row` filtered with `filter` against the row above (`prior`, zeros for
// the first row); `bpp` bytes per pixel.
void FilterRow(Filter filter, const uint8_t* row, const uint8_t* prior, size_t length, size_t bpp,
               uint8_t* out) {
  for (size_t i = 0; i < length; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = prior[i];
    const int c = i >= bpp ? prior[i - bpp] : 0;
    int predicted = 0;
    switch (filter) {
      case kNone:
        break;
      case kSub:
        predicted = a;
        break;
      case kUp:
        predicted = b;
        break;
      case kAverage:
        predicted = (a + b) / 2;
        break;
      case kPaeth:
        predicted = PaethPredictor(a, b, c);
        break;
    }
    out[i] = static_cast<uint8_t>(row[i] - predicted);
  }
}

// The filtered image data: each row with the filter whose output has the
// smallest sum of absolute values (read as signed bytes), the usual choice
// of PNG encoders, which helps deflate find repeats.
Bytes FilteredRows(const Bytes& samples, size_t stride, size_t rows, size_t bpp) {
  Bytes out;
  out.reserve(rows * (stride + 1));
  const Bytes zeros(stride, 0);
  Bytes best(stride), trial(stride);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = samples.data() + y * stride;
    const uint8_t* prior = y == 0 ? zeros.data() : row - stride;
    uint64_t best_cost = std::numeric_limits<uint64_t>::max();
    Filter best_filter = kNone;
    for (Filter filter : {kNone, kSub, kUp, kAverage, kPaeth}) {
      FilterRow(filter, row, prior, stride, bpp, trial.data());
      uint64_t cost = 0;
      for (uint8_t v : trial) cost += v < 128 ? v : 256 - v;
      if (cost < best_cost) {
        best_cost = cost;
        best_filter = filter;
        best.swap(trial);
      }
    }
    out.push_back(best_filter);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

#if VELLMORA_WITH_ZLIB

Bytes ZlibStream(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(size);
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
  const bool opaque = AllOpaque(picture);
  const int channels = opaque ? 3 : 4;
  const Bytes samples = Samples(picture, channels);
  const size_t stride = static_cast<size_t>(picture.width) * static_cast<size_t>(channels);
  const Bytes idat =
      ZlibStream(FilteredRows(samples, stride, static_cast<size_t>(picture.height), channels));
  if (idat.empty()) return {};

  Bytes header;
  PutBE32(header, static_cast<uint32_t>(picture.width));
  PutBE32(header, static_cast<uint32_t>(picture.height));
  header.push_back(8);  // bits per sample
  header.push_back(opaque ? kColorRgb : kColorRgba);
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filters
  header.push_back(0);  // not interlaced

  Bytes out(kSignature.begin(), kSignature.end());
  PutChunk(out, "IHDR", header);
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
