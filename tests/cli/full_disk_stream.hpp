#pragma once

// An output stream whose every write fails, as stdout on a full disk.

#include <ostream>
#include <streambuf>

namespace vellmora::testing {

class FullDiskBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class FullDiskStream : public std::ostream {
 public:
  FullDiskStream() : std::ostream(&buffer_) {}

 private:
  FullDiskBuffer buffer_;
};

}  // namespace vellmora::testing
