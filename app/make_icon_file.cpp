// make-icon-file FILE: writes the program's icon, in its 16 and 32 pixel
// sizes, as the icon file FILE (.ico) for the Windows program's resources.
#include <cstdio>

#include "ui/common/icon_picture.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icon-file FILE\n");
    return 2;
  }
  std::vector<vellmora::Picture> pictures;
  for (int size : vellmora::kIconSizes) pictures.push_back(vellmora::IconPicture(size));
  const std::vector<uint8_t> bytes = vellmora::IconFile(pictures);
  std::FILE* out = std::fopen(argv[1], "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (!out || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make-icon-file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
