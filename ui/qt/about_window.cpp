/*
 * Builds the about window from its layout and announces its end. The OK button calls close(), so
 * it too passes through closeEvent, which runs on_unload before Qt deletes the window.
 */
#include "ui/qt/about_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/qt/twips.hpp"
#include "ui/qt/window_frame.hpp"

namespace vellmora {

AboutWindow::AboutWindow() {
  setObjectName(LayoutText(kAboutLayout.name));
  // Qt deletes the window once a close is accepted, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFixedWindow(*this, ClientSize(kAboutLayout), LayoutText(kAboutLayout.caption));

  constexpr const ControlLayout& kLabel = LaidOut(kAboutLayout, "Label1");
  auto* label = new QLabel(LayoutText(kLabel.caption), this);
  label->setObjectName(LayoutText(kLabel.name));
  label->setGeometry(PixelRect(kLabel));

  constexpr const ControlLayout& kOk = LaidOut(kAboutLayout, "Command1");
  auto* ok = new QPushButton(LayoutText(kOk.caption), this);
  ok->setObjectName(LayoutText(kOk.name));
  ok->setGeometry(PixelRect(kOk));
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void AboutWindow::closeEvent(QCloseEvent* event) {
  if (on_unload) on_unload();
  event->accept();
}

}  // namespace vellmora
