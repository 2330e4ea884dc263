#pragma once

namespace vellmora::cli {

// Sets up the C library's allocator for passes over thousands of small
// files; see allocator.cpp. Does nothing where the C library has no such
// settings.
void TuneAllocator();

}  // namespace vellmora::cli
