/*
 * Builds a small fixed-size dialog with a title label and an OK button. OK goes through close(),
 * so it reaches closeEvent and its on_unload hook before the window is deleted.
 */
#include "windows/qt/about_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "base/services.hpp"
#include "windows/qt/twips.hpp"
#include "windows/qt/window_frame.hpp"

namespace vellmora {

AboutWindow::AboutWindow() {
  const QString title = QString::fromUtf8(kAppTitle.data(), kAppTitle.size());
  setObjectName("about");
  setAttribute(Qt::WA_DeleteOnClose);
  // 3915 by 930 twips gives a client area of 261 by 62 pixels.
  SetUpFixedWindow(*this, TwipsSize(3915, 930), "About " + title);

  auto* label = new QLabel(title, this);
  label->setObjectName("Label1");
  label->setGeometry(TwipsRect(120, 120, 1815, 255));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  ok->setGeometry(TwipsRect(2280, 120, 1455, 375));
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void AboutWindow::closeEvent(QCloseEvent* event) {
  if (on_unload) on_unload();
  event->accept();
}

}  // namespace vellmora
