#pragma once

#include "fixtures/fixture_builder.hpp"

// Hand-made hostile object files, shared by the fuzz seeds, the hostile tests
// and the hostile benchmark.
namespace vellmora::hostile {

// An 8-bit run-length encoded bitmap of width x height whose pixel data ends
// at once: about 1 KB that decodes to width x height pixels.
fixture::Bytes RunLengthBitmap(int width, int height);

// An object file whose 255 bitmap entries all name one chunk holding
// `picture`, with one object whose catalogue id names them.
fixture::Bytes OnePictureListedEverywhere(const fixture::Bytes& picture);

}  // namespace vellmora::hostile
