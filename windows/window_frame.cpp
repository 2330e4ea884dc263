/*
 * Gives windows a shared frame, icon, font and fixed size, then centres them.
 */
#include "window_frame.hpp"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "icon.hpp"

namespace vellmora {

void SetUpFixedWindow(QWidget& window, Qt::WindowType kind, QSize client, const QString& title) {
  // CustomizeWindowHint turns off the default decorations, so only the hints listed here apply.
  window.setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(title);
  window.setWindowIcon(AppIcon());
  window.setFont(LayoutFont());
  window.setFixedSize(client);
  // Must follow setFixedSize, since centring uses the window's current width and height.
  CentreOnScreen(window);
}

QFont LayoutFont() {
  QFont font = QApplication::font();
  font.setFamilies({"Microsoft Sans Serif", "Liberation Sans", "Arial", font.family()});
  font.setPointSize(8);
  return font;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  // Without a screen the window keeps its position.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace vellmora
