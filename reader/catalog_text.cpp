#include "base/file_reader.hpp"
#include "reader/iff_layout.hpp"
#include "reader/parse_iff.hpp"
#include "reader/scan.hpp"

namespace vellmora {

const char* const kNoDescriptionText =
    "There is no description for this object. The most likely cause of this message is that "
    "this object is not playable in the game. Additionally, some IFF files are not Objects. The "
    "Sims use IFF files to store all sorts of Data. While there is no description availible, this "
    "software may support viewing and editing of some parts of non-object files.\r\n"
    "TIP: Check for Thumbnails. There are sometimes hidden objects within non object IFF files.";

void ParseIFF::ReadCatalogTextUnguarded(int16_t index) {
  ReadOutcome = {Outcome::kOk, iffname, {}};
  if (index < 0 || index >= kTableSize) {
    CatalogName = kNoDescriptionName;
    CatalogDesc = kNoDescriptionText;
    return;
  }
  CatalogName.clear();
  CatalogDesc.clear();
  FileReader file;
  if (!OpenForRead(file, iffname, ReadOutcome)) return;

  auto is_zero = [](uint8_t b) { return b == 0; };
  // The name runs to a zero byte, the skipped part to a byte 1, the description
  // to a zero byte. Each scan also ends at the end of the file, keeping what
  // it has read.
  const int64_t name = int64_t{CatalogOffset[index]} + iff::kCatalogName;
  const int64_t name_end = scan::To(file, name, is_zero);
  CatalogName = scan::Text(file, name, name_end, kMaxTextBytes);
  if (!scan::Found(file, name_end)) return;

  const int64_t skip_end =
      scan::To(file, name_end + 1, [](uint8_t b) { return b == iff::kCatalogDescMark; });
  if (!scan::Found(file, skip_end)) return;

  const int64_t desc = skip_end + 1;
  const int64_t desc_end = scan::To(file, desc, is_zero, kMaxTextBytes);
  CatalogDesc = scan::Text(file, desc, desc_end, kMaxTextBytes);
}

}  // namespace vellmora
