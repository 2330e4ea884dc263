#pragma once

#include <string_view>

#include "ui/common/form_layout.hpp"

namespace vellmora::win32 {

// A control's id is 100 plus its place in its window's layout, so that every
// control can be found by the name it has in the layout.
inline constexpr int kFirstControlId = 100;

constexpr int ControlId(const FormLayout& form, std::string_view name) {
  const int index = ControlIndex(form, name);
  return index < 0 ? 0 : kFirstControlId + index;
}

// The controls by name, for the windows' handlers and the tests.
namespace frm_main {
inline constexpr int Command10 = ControlId(kFrmMainLayout, "Command10");
inline constexpr int Command9 = ControlId(kFrmMainLayout, "Command9");
inline constexpr int Command12 = ControlId(kFrmMainLayout, "Command12");
inline constexpr int Command13 = ControlId(kFrmMainLayout, "Command13");
inline constexpr int Frame2 = ControlId(kFrmMainLayout, "Frame2");
inline constexpr int Picture1 = ControlId(kFrmMainLayout, "Picture1");
inline constexpr int Label2 = ControlId(kFrmMainLayout, "Label2");
inline constexpr int Text1 = ControlId(kFrmMainLayout, "Text1");
inline constexpr int Label3 = ControlId(kFrmMainLayout, "Label3");
inline constexpr int Text2 = ControlId(kFrmMainLayout, "Text2");
inline constexpr int Label6 = ControlId(kFrmMainLayout, "Label6");
inline constexpr int txtPrice = ControlId(kFrmMainLayout, "txtPrice");
inline constexpr int Frame1 = ControlId(kFrmMainLayout, "Frame1");
inline constexpr int OBJDesc = ControlId(kFrmMainLayout, "OBJDesc");
inline constexpr int Label4 = ControlId(kFrmMainLayout, "Label4");
inline constexpr int List1 = ControlId(kFrmMainLayout, "List1");
// Holds the no-thumbnail picture outside the client area; not in the layout.
inline constexpr int Picture2 = kFirstControlId - 1;
}  // namespace frm_main

namespace zoom {
inline constexpr int Label1 = ControlId(kZoomLayout, "Label1");
inline constexpr int Image1 = ControlId(kZoomLayout, "Image1");
inline constexpr int Command1 = ControlId(kZoomLayout, "Command1");
}  // namespace zoom

namespace about {
inline constexpr int Label1 = ControlId(kAboutLayout, "Label1");
inline constexpr int Command1 = ControlId(kAboutLayout, "Command1");
}  // namespace about

}  // namespace vellmora::win32
