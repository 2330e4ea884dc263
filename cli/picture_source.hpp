#pragma once

#include "base/picture_loader.hpp"

namespace vellmora::cli {

// The picture decoder of the programs without a window (the tool, and the
// hostile-file tests and benchmark that stand in for it): the system's GDI
// decoder on Windows, QtGui's elsewhere where the build has Qt, none
// otherwise (every picture then reads as a null placeholder).
PictureLoader& ToolPictureLoader();

// Whether ToolPictureLoader() decodes real pictures.
bool ToolDecodesPictures();

}  // namespace vellmora::cli
