#include <optional>
#include <vector>

#include "base/file_reader.hpp"
#include "base/limits.hpp"
#include "base/temp_files.hpp"
#include "reader/iff_layout.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora {

void ParseIFF::LoadThumbnailsUnguarded() {
  if (BitmapCount <= 0) return;
  const int count = BitmapCount;

  FileReader file;
  // A file that has gone since LoadIFF is no failure of the load: its
  // pictures are placeholders, and selecting an object reports it.
  if (!OpenForRead(file, iffname).ok()) {
    // Keep one item per bitmap entry, so the thumbnail numbers still line up.
    for (int k = 0; k < count; ++k) services_.ImageListAdd(Picture{});
    return;
  }

  std::vector<std::vector<uint8_t>> data(count);
  for (int k = 0; k < count; ++k) data[k] = BitmapData(file, BitmapOffset[k]);
  int64_t budget = LoadPixelBudget(file.Size());
  file.Close();

  // Another running copy of the program shares the folder and the names of
  // its temporary files; while it holds the folder, this copy writes none and
  // decodes every picture from memory. The memory route never looks at the
  // folder at all.
  const bool via_files = route_ == ThumbnailRoute::kTemporaryFiles;
  const std::string folder = via_files ? services_.ProgramFolder() : std::string();
  std::optional<FolderLock> lock;
  if (via_files) lock.emplace(folder);
  const bool use_folder = lock && lock->held();
  std::vector<std::string> names(count);
  std::vector<bool> written(count, false);
  if (use_folder) {
    for (int k = 0; k < count; ++k) {
      names[k] = folder + "/Temp" + std::to_string(k) + ".bmp";
      written[k] = WriteNewFile(names[k], data[k]).ok();
    }
  }

  // Loading pass. Where the temporary file could not be written or read,
  // the picture is decoded from the data in memory; data that is no picture
  // gives a null placeholder, and so does every entry after the pixel budget
  // is spent.
  for (int k = 0; k < count; ++k) {
    Picture picture;
    if (budget > 0) {
      if (written[k]) picture = services_.LoadPicture(names[k]);
      if (picture.IsNull() && !data[k].empty()) picture = services_.LoadPictureFromMemory(data[k]);
      budget -= static_cast<int64_t>(picture.pixels.size());
    }
    services_.ImageListAdd(std::move(picture));
  }

  if (use_folder) DeleteMatching(folder, "temp*.bmp");
}

std::vector<int32_t> BitmapChunkSizes(const ParseIFF& reader) {
  FileReader file;
  reader.OpenForRead(file, reader.iffname);  // unopened, every size reads as 0
  std::vector<int32_t> sizes;
  for (int k = 0; k < reader.BitmapCount; ++k) {
    sizes.push_back(iff::ChunkSize16(file, reader.BitmapOffset[k]));
  }
  return sizes;
}

}  // namespace vellmora
