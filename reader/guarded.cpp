// The public reading routines. None lets an exception (an allocation
// failure, say) escape into the window's event loop: the routine then ends
// early and records kFailed. A load that fails so is discarded whole: every
// count goes to 0 and the image list is emptied, so that nothing reads tables
// that were only half filled.
#include <exception>

#include "reader/parse_iff.hpp"

namespace vellmora {

namespace {

template <class F>
void Guarded(OutcomeRecord& outcome, const std::string& path, F&& routine) noexcept {
  const char* reason = nullptr;
  try {
    routine();
    return;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown failure";
  }
  try {
    outcome = {Outcome::kFailed, path, reason};
  } catch (...) {
    // No memory even for the texts: the outcome alone still tells.
    outcome.outcome = Outcome::kFailed;
  }
}

}  // namespace

void ParseIFF::DiscardLoad() noexcept {
  ObjectListOffset = CatalogListOffset = BitmapListOffset = 0;
  ObjectCount = CatalogCount = 0;
  BitmapCount = 0;
  try {
    services_.ListClear();
    services_.ImageListClear();
  } catch (...) {
    // The counts are 0, so nothing addresses the entries left behind.
  }
}

void ParseIFF::LoadIFF(const std::string& path) {
  Guarded(LoadOutcome, path, [&] { LoadIFFUnguarded(path); });
  if (LoadOutcome.outcome == Outcome::kFailed) DiscardLoad();
}

void ParseIFF::ReadObjectData(const int16_t& index, const int16_t& section) {
  Guarded(ReadOutcome, iffname, [&] { ReadObjectDataUnguarded(index, section); });
}

void ParseIFF::ReadCatalogText(const int16_t& index) {
  Guarded(ReadOutcome, iffname, [&] { ReadCatalogTextUnguarded(index); });
}

void ParseIFF::LoadThumbnails() {
  Guarded(LoadOutcome, iffname, [&] { LoadThumbnailsUnguarded(); });
  if (LoadOutcome.outcome == Outcome::kFailed) DiscardLoad();
}

}  // namespace vellmora
