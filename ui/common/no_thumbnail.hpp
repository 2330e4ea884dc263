#pragma once

#include <cstdint>

#include "base/picture.hpp"

namespace vellmora {

// The red of the no-thumbnail sign.
inline constexpr uint32_t kNoThumbnailRed = 0xFFFF0033;
inline constexpr uint32_t kNoThumbnailBlack = 0xFF000000;
inline constexpr int kNoThumbnailSize = 30;

// The picture shown for an object without a thumbnail: a prohibition sign of
// two colours, on black a red ring 29 pixels across and 3 wide, crossed by a
// red bar of the same width from its upper right to its lower left.
Picture NoThumbnailPicture();

}  // namespace vellmora
