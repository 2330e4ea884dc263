#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace vellmora {

// The large-image window "Zoom": the picture it was loaded with, stretched to
// the whole of Image1 (the aspect ratio is not kept), under a warning that
// the quality may be poor. "Close" and the close button unload it. A window of
// its own, without owner, so that the main window can cover it.
class ZoomWindow final : public QWidget {
 public:
  // Loads the window with `picture`, the picture of the main window's Picture1.
  explicit ZoomWindow(const QPixmap& picture);

  // Runs when the window is unloaded (closed), before it is deleted.
  std::function<void()> on_unload;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vellmora
