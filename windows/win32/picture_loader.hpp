#pragma once

#include "base/picture_loader.hpp"

namespace vellmora::win32 {

// Loads Windows bitmap files through the system's own bitmap loader
// (LoadImage from a file, SetDIBits from memory), after checking that the
// file's headers and pixel data lie inside it.
class Win32PictureLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override;
  Picture FromMemory(std::span<const uint8_t> bytes) override;
};

}  // namespace vellmora::win32
