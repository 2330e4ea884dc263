#include "ui/qt/zoom_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/qt/twips.hpp"
#include "ui/qt/window_frame.hpp"

namespace vellmora {

namespace {

// A picture stretched to the whole control, each shown pixel the nearest
// pixel of the picture, as Windows stretches a picture into an image control
// (StretchBlt in COLORONCOLOR mode): the enlarged thumbnail shows its own
// pixels as blocks on both toolkits, never colours blended between them,
// which a QLabel's scaled contents would give.
class StretchedPicture final : public QWidget {
 public:
  StretchedPicture(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), picture_);
  }

 private:
  QPixmap picture_;
};

}  // namespace

ZoomWindow::ZoomWindow(const QPixmap& picture) {
  setObjectName(LayoutText(kZoomLayout.name));
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFixedWindow(*this, ClientSize(kZoomLayout), LayoutText(kZoomLayout.caption));

  constexpr const ControlLayout& kLabel = LaidOut(kZoomLayout, "Label1");
  auto* label = new QLabel(LayoutText(kLabel.caption), this);
  label->setObjectName(LayoutText(kLabel.name));
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(PixelRect(kLabel));

  constexpr const ControlLayout& kImage = LaidOut(kZoomLayout, "Image1");
  auto* image = new StretchedPicture(picture, this);
  image->setObjectName(LayoutText(kImage.name));
  image->setGeometry(PixelRect(kImage));

  constexpr const ControlLayout& kClose = LaidOut(kZoomLayout, "Command1");
  auto* close = new QPushButton(LayoutText(kClose.caption), this);
  close->setObjectName(LayoutText(kClose.name));
  close->setGeometry(PixelRect(kClose));
  connect(close, &QPushButton::clicked, this, [this] {
    hide();
    this->close();
  });
}

void ZoomWindow::closeEvent(QCloseEvent* event) {
  if (on_unload) on_unload();
  event->accept();
}

}  // namespace vellmora
