// Writes the bundled sample object files into a folder.
#include <cstdio>
#include <string>

#include "samples/sample_file.hpp"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const std::string path = folder + "/sample.iff";
  if (!vellmora::fixture::WriteFile(path, vellmora::fixture::SampleFile())) {
    std::fprintf(stderr, "make-samples: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
