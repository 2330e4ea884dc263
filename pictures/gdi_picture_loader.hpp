#pragma once

#include "base/picture_loader.hpp"

namespace vellmora::win32 {

// Loads Windows bitmap files through the system's own bitmap decoder
// (StretchDIBits into a DIB section), after the bitmap layout check. A file
// is read once and decoded from memory: LoadImage was not used, as Wine's
// reads rows stored from the top down wrongly, and a second read could see
// another file than the one checked. The decoder draws into a picture made
// opaque black beforehand, the colour that pixels skipped by run-length data
// keep.
class Win32PictureLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override;
  Picture FromMemory(std::span<const uint8_t> bytes) override;
};

}  // namespace vellmora::win32
