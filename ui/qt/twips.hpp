#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <string_view>

#include "ui/common/form_layout.hpp"

namespace vellmora {

// The Qt windows take their places from the shared window layouts, which are
// in twips; at 96 dots per inch 15 twips make one pixel. Qt's device-pixel
// ratio takes care of denser screens.
constexpr int Pixels(int twips) {
  return twips / kTwipsPerPixelAt96;
}

// The control's place in pixels. A control in a frame is made a child widget
// of that frame, so its place stays relative to the frame, as in the layout.
inline QRect PixelRect(const ControlLayout& control) {
  return QRect(Pixels(control.left), Pixels(control.top), Pixels(control.width),
               Pixels(control.height));
}

inline QSize ClientSize(const FormLayout& form) {
  return QSize(Pixels(form.width), Pixels(form.height));
}

// A name or caption of the layouts as Qt text.
inline QString LayoutText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vellmora
