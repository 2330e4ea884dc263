#pragma once

#include "picture_loader.hpp"

namespace vellmora::hostile {

// The picture loader the program itself uses: QtGui's where the build has Qt,
// none otherwise (every picture then reads as a null placeholder).
PictureLoader& HostileLoader();

// Whether HostileLoader() decodes real pictures.
bool HostileLoaderDecodes();

}  // namespace vellmora::hostile
