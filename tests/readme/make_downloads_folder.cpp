// make-downloads-folder FOLDER: writes the downloads folder of the README's
// first session, for trying its commands by hand and for the screenshots
// (scripts/make-screenshots).
#include <cstdio>

#include "tests/readme/downloads_folder.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-downloads-folder FOLDER\n");
    return 2;
  }
  if (vellmora::testing::WriteDownloadsFolder(argv[1])) return 0;
  std::fprintf(stderr, "make-downloads-folder: cannot write into %s\n", argv[1]);
  return 1;
}
