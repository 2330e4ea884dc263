// screenshot-png --window WID OUT.png: the X window WID as it is on the
// screen, as a small PNG file for the README.
// screenshot-png --file IN.png OUT.png: a picture made elsewhere (the
// browser's screenshot), made as small.
// A picture of at most 256 colours keeps them all in an 8-bit palette; one
// of more is reduced to Qt's palette with ordered dithering.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <string>

namespace {

QImage Small(const QImage& shot) {
  return shot.convertToFormat(QImage::Format_RGB32)
      .convertToFormat(QImage::Format_Indexed8, Qt::OrderedDither | Qt::PreferDither);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: screenshot-png --window WID OUT.png | --file IN.png OUT.png\n");
    return 2;
  }
  const std::string mode = argv[1];
  QImage shot;
  if (mode == "--window") {
    shot = QGuiApplication::primaryScreen()->grabWindow(std::stoul(argv[2], nullptr, 0)).toImage();
  } else if (mode == "--file") {
    shot.load(QString::fromLocal8Bit(argv[2]));
  }
  if (shot.isNull()) {
    std::fprintf(stderr, "screenshot-png: no picture from %s %s\n", argv[1], argv[2]);
    return 1;
  }
  // Quality 0: the smallest file PNG's compression gives, the same pixels.
  if (!Small(shot).save(QString::fromLocal8Bit(argv[3]), "PNG", 0)) {
    std::fprintf(stderr, "screenshot-png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
