#pragma once

#include "samples/fixture_builder.hpp"

namespace vellmora::fixture {

// The bundled sample object file: several objects with thumbnails of two
// sizes, catalogue texts with characters above 0x7F, and one object without
// a thumbnail or description.
Bytes SampleFile();

// A large file for the benchmarks: `count` objects, catalogue chunks and
// bitmap chunks of about 4 KB each, every object linked to one of each.
Bytes LargeFile(int count);

}  // namespace vellmora::fixture
