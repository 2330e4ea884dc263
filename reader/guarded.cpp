// The public reading routines. None lets an exception (an allocation
// failure, say) escape into the window's event loop: the routine then ends
// early, leaving the tables as far as it got.
#include "reader/parse_iff.hpp"

namespace vellmora {

namespace {
template <class F>
void Guarded(F&& routine) noexcept {
  try {
    routine();
  } catch (...) {
  }
}
}  // namespace

void ParseIFF::LoadIFF(const std::string& path) {
  Guarded([&] { LoadIFFUnguarded(path); });
}

void ParseIFF::ReadObjectData(const int16_t& index, const int16_t& section) {
  Guarded([&] { ReadObjectDataUnguarded(index, section); });
}

void ParseIFF::ReadCatalogText(const int16_t& index) {
  Guarded([&] { ReadCatalogTextUnguarded(index); });
}

void ParseIFF::LoadThumbnails() {
  Guarded([&] { LoadThumbnailsUnguarded(); });
}

}  // namespace vellmora
