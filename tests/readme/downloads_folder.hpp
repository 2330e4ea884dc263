#pragma once

#include <string>

namespace vellmora::testing {

// Writes a collector's downloads folder into `folder` (made when missing):
// the bundled sample and a second download of it, a folder from a forum
// with a kitchen set, a remake of it and a rug, a download cut short and a
// text file. The README's first session runs on it; tests/readme keeps the
// two together. False when a file cannot be written.
bool WriteDownloadsFolder(const std::string& folder);

}  // namespace vellmora::testing
