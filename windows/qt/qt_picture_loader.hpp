#pragma once

#include "base/picture_loader.hpp"

namespace vellmora {

// Loads pictures with QtGui's image readers (Windows bitmaps among them).
class QtPictureLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override;
  Picture FromMemory(std::span<const uint8_t> bytes) override;
};

}  // namespace vellmora
