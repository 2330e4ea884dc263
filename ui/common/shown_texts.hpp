#pragma once

// Which control of the main window shows which text: the object count and
// each part of the details area. The windowed toolkits show the view's texts
// through these (their controls are made from the layouts with these names).

#include <string>

#include "base/services.hpp"

namespace vellmora {

inline constexpr const char* kObjectCountControl = "Label4";
inline constexpr const char* kPriceControl = "txtPrice";
inline constexpr const char* kRoomControl = "Text1";
inline constexpr const char* kTypeControl = "Text2";
inline constexpr const char* kDescriptionFrameControl = "Frame1";
inline constexpr const char* kDescriptionControl = "OBJDesc";

// Shows `details` through a toolkit's SetCaption(control, text).
template <class Toolkit>
void ShowDetailsIn(Toolkit& toolkit, const Details& details) {
  toolkit.SetCaption(kPriceControl, details.price);
  toolkit.SetCaption(kRoomControl, details.room);
  toolkit.SetCaption(kTypeControl, details.type);
  toolkit.SetCaption(kDescriptionFrameControl, details.caption);
  toolkit.SetCaption(kDescriptionControl, details.description);
}

// What a toolkit's controls show, read back through its Caption(control).
template <class Toolkit>
Details DetailsIn(const Toolkit& toolkit) {
  return {toolkit.Caption(kPriceControl), toolkit.Caption(kRoomControl),
          toolkit.Caption(kTypeControl), toolkit.Caption(kDescriptionFrameControl),
          toolkit.Caption(kDescriptionControl)};
}

}  // namespace vellmora
