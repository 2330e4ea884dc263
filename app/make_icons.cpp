// make-icons FOLDER SIZE...: writes the program's icon as
// FOLDER/<SIZE>x<SIZE>/vellmora-viewer.png for each size, for installing in
// the icon theme.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/icon.hpp"
#include "ui/qt/picture_image.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make-icons FOLDER SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "make-icons: not a size: %s\n", argv[i]);
      return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QString("/%1x%1").arg(size);
    const QString file = folder + "/vellmora-viewer.png";
    if (!QDir().mkpath(folder) || !vellmora::ToImage(vellmora::IconPicture(size)).save(file)) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
