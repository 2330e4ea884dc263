#pragma once

// An object file opened for the tool as the viewer's open command opens it:
// window-less services with the tool's picture decoder, the reading module
// decoding thumbnails in memory (nothing is written), and selecting a list
// entry showing it as a click would. The file is read once, whole, and every
// reading routine takes its bytes from there; a file too large for that, or
// one that cannot be read, is opened by its path, which also gives the
// reason it cannot be opened.

#include <cstdint>
#include <string>
#include <vector>

#include "reader/parse_iff.hpp"
#include "windows/headless/headless_services.hpp"

namespace vellmora::cli {

class OpenedFile {
 public:
  explicit OpenedFile(const std::string& path);
  // The selection handler refers to the members: the object stays where it is.
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  HeadlessServices& services() { return services_; }
  ParseIFF& reader() { return reader_; }

 private:
  std::vector<uint8_t> contents_;  // the file's bytes, which reader_ reads
  HeadlessServices services_;
  ParseIFF reader_;
};

}  // namespace vellmora::cli
