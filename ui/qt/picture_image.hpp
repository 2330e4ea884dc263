#pragma once

#include <QImage>

#include "base/picture.hpp"

namespace vellmora {

// The picture as a QImage of its own (ARGB32); a null image for a null picture.
QImage ToImage(const Picture& picture);

}  // namespace vellmora
