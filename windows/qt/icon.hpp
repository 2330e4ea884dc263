#pragma once

#include <QIcon>

#include "base/picture.hpp"

namespace vellmora {

// The program's icon, drawn by the program in 16 colours (and transparency)
// at `size` x `size` pixels: an orange-and-yellow crate on a navy tile.
Picture IconPicture(int size);

// The icon of the three windows, in its 16 and 32 pixel sizes.
QIcon AppIcon();

}  // namespace vellmora
