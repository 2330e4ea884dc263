#include "ui/common/icon_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

// Distance outside a rounded square of margin m and corner radius r, in the
// unit square (0 inside).
double OutsideTile(Point p, double m, double r) {
  const double dx = std::max(std::abs(p.x - 0.5) - (0.5 - m - r), 0.0);
  const double dy = std::max(std::abs(p.y - 0.5) - (0.5 - m - r), 0.0);
  return std::hypot(dx, dy) - r;
}

uint32_t ColourAt(Point p, double pixel) {
  constexpr Point kTop{0.5, 0.16}, kLeft{0.2, 0.33}, kRight{0.8, 0.33}, kMiddle{0.5, 0.50};
  constexpr Point kBottom{0.5, 0.86}, kLeftBottom{0.2, 0.69}, kRightBottom{0.8, 0.69};
  const double outside = OutsideTile(p, 0.02, 0.16);
  if (outside > 0) return kTransparent;
  if (outside > -pixel) return kBlack;
  if (Inside({kTop, kRight, kMiddle, kLeft}, p)) return kYellow;
  if (Inside({kLeft, kMiddle, kBottom, kLeftBottom}, p)) return kOlive;
  if (Inside({kMiddle, kRight, kRightBottom, kBottom}, p)) return kMaroon;
  return kNavy;
}

}  // namespace

Picture IconPicture(int size) {
  Picture picture;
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

}  // namespace vellmora

namespace vellmora {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image of an icon file: a bitmap header of twice the height (colour
// rows, then mask rows), the colour rows bottom up in BGRA, then the mask, one
// bit a pixel (set where transparent), rows padded to 4 bytes.
std::vector<uint8_t> IconImage(const Picture& picture) {
  const int w = picture.width;
  const int h = picture.height;
  const uint32_t mask_row = static_cast<uint32_t>((w + 31) / 32 * 4);
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(2 * h));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // no compression
  Put32(out, static_cast<uint32_t>(w * h * 4) + mask_row * static_cast<uint32_t>(h));
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette: none
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) Put32(out, picture.Pixel(x, y));  // 0xAARRGGBB is BGRA in memory
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(mask_row, 0);
    for (int x = 0; x < w; ++x) {
      if ((picture.Pixel(x, y) >> 24) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> IconFile(const std::vector<Picture>& pictures) {
  std::vector<std::vector<uint8_t>> images;
  for (const Picture& picture : pictures) images.push_back(IconImage(picture));
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(pictures[i].width));  // 256 would be 0; ours are small
    out.push_back(static_cast<uint8_t>(pictures[i].height));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace vellmora
