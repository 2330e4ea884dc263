#include "ui/qt/window_frame.hpp"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "ui/qt/icon.hpp"

namespace vellmora {

namespace {

// Centres a window again as it is first shown, when the size of its frame is
// known on most platforms.
class CentreOnFirstShow final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* window = qobject_cast<QWidget*>(watched)) CentreOnScreen(*window);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void SetUpFixedWindow(QWidget& window, QSize client, const QString& title) {
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(title);
  window.setWindowIcon(AppIcon());
  window.setFont(LayoutFont());
  window.setFixedSize(client);
  CentreOnScreen(window);
  window.installEventFilter(new CentreOnFirstShow(&window));
}

QFont LayoutFont() {
  QFont font = QApplication::font();
  font.setFamilies({"Microsoft Sans Serif", "Liberation Sans", "Arial", font.family()});
  font.setPointSize(8);
  return font;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // move() places the frame; the frame is the client area until the window
  // exists on screen.
  const QSize frame = window.frameGeometry().size().expandedTo(window.size());
  window.move(area.center() - QPoint((frame.width() - 1) / 2, (frame.height() - 1) / 2));
}

}  // namespace vellmora
