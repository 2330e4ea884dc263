/*
 * Computes the icon from geometry instead of loading it. Each pixel's centre is mapped into the
 * unit square and classified by ColourAt, so one description serves every size; AppIcon wraps the
 * results for Qt.
 */
#include "windows/qt/icon.hpp"

#include <QPixmap>
#include <array>
#include <cmath>

#include "windows/qt/picture_image.hpp"

namespace vellmora {

namespace {

// Colours of the standard 16-colour palette that the icon uses.
constexpr uint32_t kTransparent = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kNavy = 0xFF000080;
constexpr uint32_t kOlive = 0xFF808000;
constexpr uint32_t kMaroon = 0xFF800000;
constexpr uint32_t kYellow = 0xFFFFFF00;

struct Point {
  double x;
  double y;
};
using Quad = std::array<Point, 4>;

// Whether p lies inside the convex quadrilateral q, given clockwise on screen.
bool Inside(const Quad& q, Point p) {
  for (size_t i = 0; i < q.size(); ++i) {
    const Point a = q[i];
    const Point b = q[(i + 1) % q.size()];
    // The cross product is negative when p lies left of edge a-b with y pointing down. A point
    // exactly on an edge counts as inside.
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

// Distance outside a rounded square of margin m and corner radius r, in the
// unit square (0 inside).
double OutsideTile(Point p, double m, double r) {
  const double dx = std::max(std::abs(p.x - 0.5) - (0.5 - m - r), 0.0);
  const double dy = std::max(std::abs(p.y - 0.5) - (0.5 - m - r), 0.0);
  // Goes negative inside, down to -r at the centre; ColourAt needs that depth to find the border.
  return std::hypot(dx, dy) - r;
}

uint32_t ColourAt(Point p, double pixel) {
  constexpr Point kTop{0.5, 0.16}, kLeft{0.2, 0.33}, kRight{0.8, 0.33}, kMiddle{0.5, 0.50};
  constexpr Point kBottom{0.5, 0.86}, kLeftBottom{0.2, 0.69}, kRightBottom{0.8, 0.69};
  const double outside = OutsideTile(p, 0.02, 0.16);
  if (outside > 0) return kTransparent;
  // The outline is about one pixel deep at any size. At 16 pixels, in a middle row, x = 15 gives
  // -0.011, above -0.0625, so black; x = 14 gives -0.074 and is not.
  if (outside > -pixel) return kBlack;
  // Neighbouring faces share edges, so the order of these tests decides the colour there: yellow
  // wins over olive, and olive over maroon.
  if (Inside({kTop, kRight, kMiddle, kLeft}, p)) return kYellow;
  if (Inside({kLeft, kMiddle, kBottom, kLeftBottom}, p)) return kOlive;
  if (Inside({kMiddle, kRight, kRightBottom, kBottom}, p)) return kMaroon;
  return kNavy;
}

}  // namespace

Picture IconPicture(int size) {
  Picture picture;
  // Also keeps the division below from meeting zero.
  if (size <= 0) return picture;
  picture.width = picture.height = size;
  picture.pixels.resize(static_cast<size_t>(size) * size);
  const double pixel = 1.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      picture.pixels[static_cast<size_t>(y) * size + x] =
          ColourAt({(x + 0.5) * pixel, (y + 0.5) * pixel}, pixel);
    }
  }
  return picture;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32}) icon.addPixmap(QPixmap::fromImage(ToImage(IconPicture(size))));
  return icon;
}

}  // namespace vellmora
