#pragma once

#include <span>
#include <string_view>

#include "base/services.hpp"
#include "reader/object_list.hpp"

namespace vellmora {

// The windows' layouts, in twips (1440 to the inch, 15 to the pixel at 96 dots
// per inch): each control's name, kind, caption at start and place. A control
// inside a frame is placed relative to that frame. Window sizes are client
// area sizes.

enum class ControlKind {
  kButton,
  kFrame,
  kLabel,
  kCentredLabel,
  kTextBox,     // flat, read-only
  kPictureBox,  // flat, resizes itself to its picture
  kListBox,     // one selection, not sorted, an integer per entry
  kImage,       // stretches its picture to its rectangle
};

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  std::string_view caption;
  std::string_view frame;  // the frame it stands in; empty: the window
  int left, top, width, height;
};

struct FormLayout {
  std::string_view name;
  std::string_view caption;
  int width, height;
  std::span<const ControlLayout> controls;
};

// The program's windows at 15 twips to the pixel.
inline constexpr int kTwipsPerPixelAt96 = 15;

namespace layout_detail {

using K = ControlKind;

inline constexpr ControlLayout kMainControls[] = {
    {"Command10", K::kButton, "Open IFF", "", 120, 120, 1215, 375},
    {"Command9", K::kButton, "Zoom", "", 1440, 120, 1215, 375},
    {"Command12", K::kButton, "About", "", 2760, 120, 1215, 375},
    {"Command13", K::kButton, "Exit", "", 4080, 120, 1215, 375},
    {"Frame2", K::kFrame, "Buy Mode:", "", 120, 720, 5175, 1095},
    {"Picture1", K::kPictureBox, "", "Frame2", 120, 240, 855, 735},
    {"Label2", K::kLabel, "Room:", "Frame2", 1440, 240, 735, 255},
    {"Text1", K::kTextBox, "", "Frame2", 1920, 240, 3015, 285},
    {"Label3", K::kLabel, "Type:", "Frame2", 1440, 480, 735, 255},
    {"Text2", K::kTextBox, "", "Frame2", 1920, 480, 3015, 285},
    {"Label6", K::kLabel, "Price:", "Frame2", 1440, 720, 855, 255},
    {"txtPrice", K::kTextBox, "", "Frame2", 1920, 720, 3015, 285},
    {"Frame1", K::kFrame, kDescriptionCaption, "", 120, 1920, 5175, 3615},
    {"OBJDesc", K::kLabel, "", "Frame1", 120, 240, 4935, 3255},
    {"Label4", K::kFrame, kObjectListCaption, "", 120, 5640, 5175, 1815},
    {"List1", K::kListBox, "", "Label4", 120, 240, 4935, 1425},
};

inline constexpr ControlLayout kZoomControls[] = {
    {"Label1", K::kCentredLabel, "THE QUALITY MAY BE POOR", "", 120, 120, 2295, 255},
    {"Image1", K::kImage, "", "", 120, 360, 2295, 1935},
    {"Command1", K::kButton, "Close", "", 120, 2400, 2295, 375},
};

inline constexpr ControlLayout kAboutControls[] = {
    {"Label1", K::kLabel, kAppTitle, "", 120, 120, 1815, 255},
    {"Command1", K::kButton, "OK", "", 2280, 120, 1455, 375},
};

}  // namespace layout_detail

// The main window; its caption is the application title. Picture2, which only
// holds the no-thumbnail picture, stands outside the client area and has no
// place here.
inline constexpr FormLayout kFrmMainLayout{"FrmMain", kAppTitle, 5460, 7620,
                                           layout_detail::kMainControls};
inline constexpr FormLayout kZoomLayout{"Zoom", "Large Image View ", 2520, 2850,
                                        layout_detail::kZoomControls};
inline constexpr FormLayout kAboutLayout{"about", "About Vellmora Viewer", 3915, 930,
                                         layout_detail::kAboutControls};
static_assert(kAboutLayout.caption.substr(6) == kAppTitle, "the about window names the program");

// The place of a control in the layout (its index), or -1 when it has none.
constexpr int ControlIndex(const FormLayout& form, std::string_view name) {
  for (size_t i = 0; i < form.controls.size(); ++i) {
    if (form.controls[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The control called `name` in the layout, looked up while compiling: a name
// the layout lacks stops the build.
consteval const ControlLayout& LaidOut(const FormLayout& form, std::string_view name) {
  const int index = ControlIndex(form, name);
  if (index < 0) throw "the layout has no control of that name";
  return form.controls[static_cast<size_t>(index)];
}

}  // namespace vellmora
