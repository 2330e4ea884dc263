// screenshot-png --window WID OUT.png: the X window WID as it is on the
// screen, as a small PNG file for the README.
// screenshot-png --file IN.png OUT.png: a picture made elsewhere (the
// browser's screenshot), made as small.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

int Distance(QRgb a, QRgb b) {
  const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
  return r * r + g * g + bl * bl;
}

// The picture with an 8-bit palette of its 256 most used colours, each pixel
// the nearest of them. A screenshot's colours are mostly a few flat ones and
// the shades of text edges, so the colours that are left out are rare ones,
// near those kept; nothing is dithered.
QImage Small(const QImage& shot) {
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int64_t> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y)];
  }
  std::vector<std::pair<int64_t, QRgb>> by_use;
  for (const auto& [colour, count] : counts) by_use.emplace_back(count, colour);
  std::sort(by_use.begin(), by_use.end(), std::greater<>());
  QList<QRgb> palette;
  for (size_t i = 0; i < by_use.size() && i < 256; ++i) palette.push_back(by_use[i].second);

  std::map<QRgb, uint8_t> nearest;
  for (const auto& [colour, count] : counts) {
    int best = 0;
    for (int k = 1; k < palette.size(); ++k) {
      if (Distance(colour, palette[k]) < Distance(colour, palette[best])) best = k;
    }
    nearest[colour] = static_cast<uint8_t>(best);
  }
  QImage out(rgb.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  for (int y = 0; y < rgb.height(); ++y) {
    uchar* line = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) line[x] = nearest[rgb.pixel(x, y)];
  }
  return out;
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
