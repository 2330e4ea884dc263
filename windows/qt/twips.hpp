#pragma once

#include <QRect>
#include <QSize>

namespace vellmora {

// Window layouts are laid out in twips; at 96 dots per inch 15 twips make one
// pixel. Qt's device-pixel ratio takes care of denser screens.
inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) {
  return twips / kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

inline QSize TwipsSize(int width, int height) {
  return QSize(Pixels(width), Pixels(height));
}

}  // namespace vellmora
