#include <vector>

#include "files.hpp"
#include "parse_iff.hpp"

namespace vellmora {

namespace {

constexpr int64_t kChunkHeaderSize = 76;

// The data of one bitmap chunk: the low 16 bits of its size, less the header.
std::vector<uint8_t> BitmapData(FileReader& file, int64_t chunk) {
  const int64_t size = file.Byte(chunk + 6) * 256 + file.Byte(chunk + 7);
  if (size <= kChunkHeaderSize) return {};
  return file.Bytes(chunk + kChunkHeaderSize, size - kChunkHeaderSize);
}

// Whether the file at `path` holds exactly `bytes`: another running copy of
// the program shares the folder and may have replaced or removed it.
bool HoldsExactly(const std::string& path, const std::vector<uint8_t>& bytes) {
  FileReader file;
  std::string error;
  if (!file.Open(path, error) || file.Size() != static_cast<int64_t>(bytes.size())) return false;
  return file.Bytes(0, file.Size()) == bytes;
}

}  // namespace

void ParseIFF::LoadThumbnails() {
  if (BitmapCount <= 0) return;
  const int count = BitmapCount;
  const std::string folder = services_.ProgramFolder();

  FileReader file;
  std::string error;
  if (!OpenForRead(file, iffname, error)) {
    // Keep one item per bitmap entry, so the thumbnail numbers still line up.
    for (int k = 0; k < count; ++k) services_.ImageListAdd(Picture{});
    return;
  }

  // Writing pass: every chunk's data to its temporary file, in table order.
  std::vector<std::string> names(count);
  std::vector<std::vector<uint8_t>> data(count);
  std::vector<bool> written(count);
  for (int k = 0; k < count; ++k) {
    data[k] = BitmapData(file, BitmapOffset[k]);
    names[k] = folder + "/Temp" + std::to_string(k) + ".bmp";
    written[k] = WriteNewFile(names[k], data[k]);
  }
  file.Close();

  // Loading pass. Where the temporary file could not be written or no longer
  // holds the chunk's data, the picture is decoded from the data in memory;
  // data that is no picture gives a null placeholder.
  for (int k = 0; k < count; ++k) {
    Picture picture;
    if (written[k] && HoldsExactly(names[k], data[k])) picture = services_.LoadPicture(names[k]);
    if (picture.IsNull() && !data[k].empty()) picture = services_.LoadPictureFromMemory(data[k]);
    services_.ImageListAdd(std::move(picture));
  }

  DeleteMatching(folder, "temp*.bmp");
}

}  // namespace vellmora
