#pragma once

#include <QIcon>

#include "ui/common/icon_picture.hpp"

namespace vellmora {

// The icon of the three windows, in its 16 and 32 pixel sizes.
QIcon AppIcon();

}  // namespace vellmora
