#pragma once

#include <QWidget>
#include <functional>

namespace vellmora {

// The about window "about": the program's name and an "OK" button. "OK" and
// the close button unload it. A window of its own, without owner, so that the
// main window can cover it.
class AboutWindow final : public QWidget {
 public:
  AboutWindow();

  // Runs when the window is unloaded (closed), before it is deleted.
  std::function<void()> on_unload;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vellmora
