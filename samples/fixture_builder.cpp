/*
 * Assembles object files and bitmaps as bytes in memory and can write them to disk. The pieces are
 * appended to growing buffers by the Put helpers, whose byte order matters: chunk sizes, chunk ids
 * and the header's map offset are big-endian, while map lists, object fields and bitmap headers
 * are little-endian. ObjectFile ties the pieces together: it adds each chunk, keeps the offset
 * that Add returns, builds the type lists from those offsets and adds the map last, when they are
 * all known.
 */
#include "samples/fixture_builder.hpp"

#include <fstream>

namespace vellmora::fixture {

void PutBE32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutLE16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;

// The file header and the 40-byte information header of a bitmap file whose
// palette has `colors` entries and whose pixel data is `pixels` bytes.
void PutBitmapHeaders(Bytes& out, int width, int height, Rows rows, uint16_t bits, uint32_t colors,
                      uint32_t pixels) {
  // The pixels follow both headers and the palette: with 256 colours, 14 + 40 + 1024 = 1078.
  const uint32_t data_at = kFileHeaderSize + kInfoHeaderSize + 4 * colors;
  PutText(out, "BM");
  PutLE32(out, data_at + pixels);
  PutLE32(out, 0);
  PutLE32(out, data_at);
  PutLE32(out, kInfoHeaderSize);
  PutLE32(out, static_cast<uint32_t>(width));
  // A negative height is how the bitmap format marks rows stored from the top down.
  PutLE32(out, static_cast<uint32_t>(rows == Rows::kTopDown ? -height : height));
  PutLE16(out, 1);
  PutLE16(out, bits);
  PutLE32(out, rows == Rows::kRunLength ? kBiRle8 : kBiRgb);
  PutLE32(out, pixels);
  PutLE32(out, 2835);
  PutLE32(out, 2835);
  PutLE32(out, colors);
  PutLE32(out, 0);
}

// The rows y from the top in the order the file stores them.
std::vector<int> StoredRows(int height, Rows rows) {
  std::vector<int> order(static_cast<size_t>(height));
  for (int i = 0; i < height; ++i) order[i] = rows == Rows::kTopDown ? i : height - 1 - i;
  return order;
}

// Uncompressed rows, each padded with zeros to a multiple of 4 bytes.
Bytes PaddedRows(int width, int height, Rows rows, int bytes_per_pixel,
                 const std::function<void(Bytes&, int, int)>& put_pixel) {
  // Three-byte pixels in a row of 5 take 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(width) * bytes_per_pixel + 3) / 4 * 4;
  Bytes out;
  for (int y : StoredRows(height, rows)) {
    const size_t start = out.size();
    for (int x = 0; x < width; ++x) put_pixel(out, x, y);
    out.resize(start + stride, 0);
  }
  return out;
}

// BI_RLE8 pixel data: every row as runs of one index (a count of 1 to 255,
// then the index), ended by an end-of-line mark; an end-of-bitmap mark last.
Bytes RunLengthRows(int width, int height, const std::function<uint8_t(int, int)>& index) {
  Bytes out;
  for (int y : StoredRows(height, Rows::kBottomUp)) {
    for (int x = 0; x < width;) {
      const uint8_t value = index(x, y);
      // The count is a single byte, so a row of 300 equal pixels becomes a run of 255 and one of
      // 45. A run is at least 1, which keeps it apart from the marks, whose first byte is 0.
      int run = 1;
      while (x + run < width && run < 255 && index(x + run, y) == value) ++run;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(value);
      x += run;
    }
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

}  // namespace

Bytes Bitmap(int width, int height, const std::function<uint32_t(int, int)>& color, Rows rows) {
  const Bytes pixels = PaddedRows(width, height, rows, 3, [&](Bytes& out, int x, int y) {
    const uint32_t rgb = color(x, y);
    // The format stores blue first, so the lowest byte of 0xRRGGBB goes out first.
    out.push_back(static_cast<uint8_t>(rgb));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb >> 16));
  });
  Bytes out;
  PutBitmapHeaders(out, width, height, rows, 24, 0, static_cast<uint32_t>(pixels.size()));
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes PalettedBitmap(int width, int height, const std::vector<uint32_t>& palette,
                     const std::function<uint8_t(int, int)>& index, Rows rows) {
  const Bytes pixels = rows == Rows::kRunLength
                           ? RunLengthRows(width, height, index)
                           : PaddedRows(width, height, rows, 1, [&](Bytes& out, int x, int y) {
                               out.push_back(index(x, y));
                             });
  Bytes out;
  PutBitmapHeaders(out, width, height, rows, 8, static_cast<uint32_t>(palette.size()),
                   static_cast<uint32_t>(pixels.size()));
  for (uint32_t rgb : palette) PutLE32(out, rgb & 0xFFFFFF);  // blue, green, red, 0
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Puts the 76-byte header before the data: type 4, size 4, id 2, a fixed 2-byte value and label
// 64. A given size replaces only the stated one and leaves the data as it is, so a chunk can claim
// to be longer or shorter than its bytes.
Bytes Chunk(const std::string& type, int16_t id, const std::string& label, const Bytes& data,
            std::optional<uint32_t> size) {
  Bytes out;
  PutText(out, type.substr(0, 4));
  out.resize(4, ' ');
  PutBE32(out, size.value_or(static_cast<uint32_t>(76 + data.size())));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8));
  out.push_back(static_cast<uint8_t>(id));
  PutLE16(out, 0x10);
  // A label of 64 or more characters fills the field without a closing zero, and a reader that
  // scans for one then runs on into the data.
  Bytes field = TextBytes(label.substr(0, 64));
  field.resize(64, 0);
  out.insert(out.end(), field.begin(), field.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The positions here count from the start of the data. Once Chunk has put its 76 bytes in front,
// the price at 36 lies 112 bytes into the chunk.
Bytes ObjdData(int16_t price, uint8_t room, uint8_t type, int16_t catalog_id) {
  Bytes data(108, 0);
  data[0] = 0x8A;  // version field, as in real definitions
  auto put16 = [&data](size_t at, int16_t value) {
    data[at] = static_cast<uint8_t>(value);
    data[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
  };
  put16(36, price);
  data[78] = room;
  data[80] = type;
  put16(82, catalog_id);
  return data;
}

Bytes CtssData(const std::string& name, const std::string& desc) {
  Bytes data;
  PutLE16(data, 0xFFFD);  // format code
  PutLE16(data, 2);       // two strings
  data.push_back(1);      // language: the name starts at data offset 5
  PutText(data, name);
  data.push_back(0);
  data.push_back(0);  // empty comment
  // ReadCatalogTexts looks for the next byte 1 after the name's closing zero and takes the
  // description from the byte after it, so no other 1 may come between. For a 3-byte name this
  // byte is at data offset 10.
  data.push_back(1);  // language of the description
  PutText(data, desc);
  data.push_back(0);
  data.push_back(0);
  return data;
}

Bytes TypeList(const std::string& type, const std::vector<MapEntry>& entries,
               std::optional<uint32_t> count) {
  Bytes out;
  // The tag is stored backwards, so OBJD is written as DJBO.
  PutText(out, std::string(type.rbegin(), type.rend()));
  // A given count is written whatever the number of entries, so a list can claim more or fewer
  // than it holds.
  PutLE32(out, count.value_or(static_cast<uint32_t>(entries.size())));
  for (const MapEntry& e : entries) {
    PutLE32(out, static_cast<uint32_t>(e.offset));
    PutLE16(out, static_cast<uint16_t>(e.id));
    PutLE16(out, 0x10);
    PutText(out, e.name);
    out.push_back(0);
    // Unless the entry says otherwise, the padding byte keeps its length even: the name "ab" with
    // its zero is 3 bytes and gets one, "abc" is 4 and gets none.
    if (e.pad.value_or((e.name.size() + 1) % 2 == 1)) out.push_back(0xA3);
  }
  return out;
}

Bytes MapData(const std::vector<Bytes>& lists) {
  Bytes out;
  PutLE32(out, 0);  // reserved
  PutLE32(out, 0);  // version
  PutText(out, "pmsr");
  PutLE32(out, 0);  // size, filled below
  PutLE32(out, static_cast<uint32_t>(lists.size()));
  for (const Bytes& list : lists) out.insert(out.end(), list.begin(), list.end());
  // The size covers the 76-byte chunk header that is added later, so with no lists it is 76 + 20 =
  // 96.
  const uint32_t size = static_cast<uint32_t>(76 + out.size());
  // The size field follows two 4-byte fields and the 4-byte tag, hence offset 12.
  for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<uint8_t>(size >> (8 * i));
  return out;
}

IffFile::IffFile() {
  PutText(bytes_, "IFF FILE 2.5: Vellmora fixture");
  // The header must reach 64 bytes before SetMapOffset is called, because that overwrites bytes 60
  // to 63 in place. They stay 0 until a map is set.
  bytes_.resize(64, 0);
}

// The offset returned is where the chunk begins, the value that map entries and the header hold.
int32_t IffFile::Add(const Bytes& chunk) {
  const int32_t at = Size();
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
  return at;
}

int32_t IffFile::Add(const std::string& type, int16_t id, const std::string& label,
                     const Bytes& data) {
  return Add(Chunk(type, id, label, data));
}

void IffFile::SetMapOffset(uint32_t offset) {
  for (int i = 0; i < 4; ++i) bytes_[60 + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
}

// The lists already contain chunk offsets, so the chunks they name have to be added first. After a
// second call the header points to the newer map.
int32_t IffFile::AddMap(const std::vector<Bytes>& lists) {
  const int32_t at = Add("rsmp", 0, "", MapData(lists));
  SetMapOffset(static_cast<uint32_t>(at));
  return at;
}

Bytes ObjectFile(const std::vector<ObjectItem>& objects, const std::vector<CatalogItem>& catalogs,
                 const std::vector<BitmapItem>& bitmaps) {
  IffFile file;
  std::vector<MapEntry> objd, ctss, bmp;
  // This chunk has the layout of catalogue text under another type, so code that ignored the type
  // would take it for a catalogue. It is present even when all three arguments are empty.
  const int32_t str = file.Add("STR#", 128, "distractor", CtssData("not", "a catalogue"));
  for (const ObjectItem& o : objects) {
    const int32_t at =
        file.Add("OBJD", o.id, o.name, ObjdData(o.price, o.room, o.type, o.catalog_id));
    objd.push_back({at, o.id, o.name, std::nullopt});
  }
  for (const CatalogItem& c : catalogs) {
    const int32_t at = file.Add("CTSS", c.id, "", CtssData(c.name, c.desc));
    ctss.push_back({at, c.id, "", std::nullopt});
  }
  for (const BitmapItem& b : bitmaps) {
    const int32_t at = file.Add("BMP_", b.id, "", b.data);
    bmp.push_back({at, b.id, "", std::nullopt});
  }
  std::vector<Bytes> lists{TypeList("STR#", {{str, 128, "distractor", std::nullopt}})};
  // An empty group gets no list at all, so a reader meets a missing tag and not a count of 0.
  if (!objects.empty()) lists.push_back(TypeList("OBJD", objd));
  if (!catalogs.empty()) lists.push_back(TypeList("CTSS", ctss));
  if (!bitmaps.empty()) lists.push_back(TypeList("BMP_", bmp));
  file.AddMap(lists);
  return file.bytes();
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  // An existing file is replaced, and binary mode keeps Windows from expanding line feed bytes. If
  // the path cannot be opened, the stream is already in a failed state, the write does nothing and
  // the result is false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vellmora::fixture
