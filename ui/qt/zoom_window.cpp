#include "ui/qt/zoom_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/qt/twips.hpp"
#include "ui/qt/window_frame.hpp"

namespace vellmora {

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
  auto* image = new QLabel(this);
  image->setObjectName(LayoutText(kImage.name));
  image->setGeometry(PixelRect(kImage));
  image->setScaledContents(true);
  image->setPixmap(picture);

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
