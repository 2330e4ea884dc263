// make-icons FOLDER: writes the program's icon as FOLDER/16x16/vellmora-viewer.png
// and FOLDER/32x32/vellmora-viewer.png, for installing in the icon theme.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "windows/qt/icon.hpp"
#include "windows/qt/picture_image.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icons FOLDER\n");
    return 2;
  }
  for (int size : {16, 32}) {
    const QString folder = QString::fromLocal8Bit(argv[1]) + QString("/%1x%1").arg(size);
    const QString file = folder + "/vellmora-viewer.png";
    if (!QDir().mkpath(folder) || !vellmora::ToImage(vellmora::IconPicture(size)).save(file)) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
