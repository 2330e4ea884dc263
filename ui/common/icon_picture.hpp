#pragma once

#include <cstdint>
#include <vector>

#include "base/picture.hpp"

namespace vellmora {

// The program's icon, drawn by the program in 16 colours (and transparency)
// at `size` x `size` pixels: an orange-and-yellow crate on a navy tile.
Picture IconPicture(int size);

// The sizes in which the windows and the icon files carry the icon.
inline constexpr int kIconSizes[] = {16, 32};

// An icon file (.ico) holding `pictures` as 32-bit images with alpha, each
// with its transparency mask, for the resources of the Windows program.
std::vector<uint8_t> IconFile(const std::vector<Picture>& pictures);

}  // namespace vellmora
