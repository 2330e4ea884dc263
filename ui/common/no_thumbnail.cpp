#include "ui/common/no_thumbnail.hpp"

#include <cmath>

namespace vellmora {

namespace {

// Measured from pixel centres, so the ring covers pixels 0 to 28 across.
constexpr double kCentre = 14.5;
constexpr double kOuterRadius = 14.5;
constexpr double kStroke = 3.0;
constexpr double kInnerRadius = kOuterRadius - kStroke;

bool InSign(double x, double y) {
  const double dx = x - kCentre;
  const double dy = y - kCentre;
  const double distance = std::hypot(dx, dy);
  if (distance > kOuterRadius) return false;
  if (distance >= kInnerRadius) return true;
  // The bar runs along x + y = 2 * centre, from upper right to lower left.
  return std::abs(dx + dy) / std::sqrt(2.0) <= kStroke / 2;
}

}  // namespace

Picture NoThumbnailPicture() {
  Picture picture;
  picture.width = kNoThumbnailSize;
  picture.height = kNoThumbnailSize;
  picture.pixels.resize(static_cast<size_t>(kNoThumbnailSize) * kNoThumbnailSize);
  for (int y = 0; y < kNoThumbnailSize; ++y) {
    for (int x = 0; x < kNoThumbnailSize; ++x) {
      picture.pixels[static_cast<size_t>(y) * kNoThumbnailSize + x] =
          InSign(x + 0.5, y + 0.5) ? kNoThumbnailRed : kNoThumbnailBlack;
    }
  }
  return picture;
}

}  // namespace vellmora
