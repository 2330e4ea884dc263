#pragma once

#include <cstdint>
#include <memory>

#include "base/picture_loader.hpp"

namespace vellmora {

// The platform's picture decoder, for the viewers and the tool alike: the
// system's GDI decoder on Windows, QtGui's elsewhere where the build has Qt,
// none otherwise (every picture then reads as a null placeholder). Both take
// Windows bitmap files only and give the same pixels.
PictureLoader& PlatformPictureLoader();

// Whether PlatformPictureLoader() decodes real pictures.
bool PlatformDecodesPictures();

// A decoder of the same kind whose pixel buffers hold `fill` before decoding
// (where the decoder fills its own buffers), so that a test can decode with
// two fills and compare.
std::unique_ptr<PictureLoader> MakePlatformPictureLoader(uint8_t fill);

// Sends the decoder's own messages through a handler of ours that keeps them
// off stderr, so that a decode failure never prints a toolkit's text (the
// tool calls it once at start; a failed picture already reads as null).
void KeepDecoderMessagesOffStderr();

}  // namespace vellmora
