/*
 * Fetches one catalogue entry's name and description, opening the file anew on each call.
 */
#include <utility>

#include "base/file_reader.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora {

void ParseIFF::ReadCatalogTextUnguarded(int16_t index) {
  ReadOutcome = {Outcome::kOk, iffname, {}};
  // An object without a catalogue entry arrives here as -1, and the outcome stays kOk.
  if (index < 0 || index >= kTableSize) {
    CatalogTexts none = NoCatalogTexts();
    CatalogName = std::move(none.name);
    CatalogDesc = std::move(none.desc);
    return;
  }
  // Cleared before opening, so a failed open leaves no earlier texts.
  CatalogName.clear();
  CatalogDesc.clear();
  FileReader file;
  if (OutcomeRecord opened = OpenForRead(file, iffname); !opened.ok()) {
    ReadOutcome = std::move(opened);
    return;
  }
  CatalogTexts texts = ReadCatalogTexts(file, CatalogOffset[index]);
  CatalogName = std::move(texts.name);
  CatalogDesc = std::move(texts.desc);
}

}  // namespace vellmora
