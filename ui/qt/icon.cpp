/*
 * Draws the icon afresh at each listed size and collects the pixmaps.
 */
#include "ui/qt/icon.hpp"

#include <QPixmap>

#include "ui/qt/picture_image.hpp"

namespace vellmora {

QIcon AppIcon() {
  QIcon icon;
  for (int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(ToImage(IconPicture(size))));
  return icon;
}

}  // namespace vellmora
