/*
 * Shows a given picture enlarged or shrunk to a fixed area, under a caption and above a Close
 * button. Both ways of closing pass through closeEvent, which runs on_unload if it is set.
 */
#include "windows/qt/zoom_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "windows/qt/twips.hpp"
#include "windows/qt/window_frame.hpp"

namespace vellmora {

ZoomWindow::ZoomWindow(const QPixmap& picture) {
  setObjectName("Zoom");
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFixedWindow(*this, TwipsSize(2520, 2850), "Large Image View ");

  auto* label = new QLabel("THE QUALITY MAY BE POOR", this);
  label->setObjectName("Label1");
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(TwipsRect(120, 120, 2295, 255));

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setGeometry(TwipsRect(120, 360, 2295, 1935));
  // Stretches the pixmap to the label's 153 by 129 pixels without keeping its proportions.
  image->setScaledContents(true);
  image->setPixmap(picture);

  auto* close = new QPushButton("Close", this);
  close->setObjectName("Command1");
  close->setGeometry(TwipsRect(120, 2400, 2295, 375));
  connect(close, &QPushButton::clicked, this, [this] {
    hide();
    // The local button is also named close, so this-> is needed to reach the widget's method.
    this->close();
  });
}

void ZoomWindow::closeEvent(QCloseEvent* event) {
  if (on_unload) on_unload();
  event->accept();
}

}  // namespace vellmora
