#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/picture_loader.hpp"

namespace vellmora {

// The platform's picture decoder, for the viewers and the tool alike: the
// system's GDI decoder on Windows, QtGui's elsewhere where the build has Qt,
// none otherwise (every picture then reads as a null placeholder). Both take
// Windows bitmap files only and give the same pixels.
//
// These functions have one definition per program, which its CMake target
// chooses: platform_loader.cpp (vellmora::platform_decoder) for the viewers
// and the tests, and for the tool, where the build has Qt, the tool's own
// (cli/picture_module.cpp), which loads QtGui's decoder as a module on the
// first picture.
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

// Whether the decoder can decode at all. Only a decoder loaded as a module
// can turn out unable to (its module missing or broken: a broken install);
// every picture it gives from then on reads as null, and a program that
// decoded with it is to end as a broken install once it is through.
struct DecoderHealth {
  std::atomic<bool> broken{false};
  std::string reason;  // why, set before `broken`
};
const DecoderHealth& PlatformDecoderHealth();

}  // namespace vellmora
