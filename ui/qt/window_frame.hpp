#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

namespace vellmora {

// Gives a window of the program its frame: a top-level window of its own
// with a title and close button but no minimize or maximize button, the
// program's icon, a fixed client size, and a place in the middle of the
// screen. The three windows are all of this kind: a dialog, or a window with
// an owner, would be kept above the main window by the window manager, and
// none of them is meant to stay in front of the others.
void SetUpFixedWindow(QWidget& window, QSize client, const QString& title);

// The font the window layouts are made for: a narrow 8-point sans serif
// (the captions "Room:" and "THE QUALITY MAY BE POOR" just fit their labels).
QFont LayoutFont();

// Moves the window so that its client area sits in the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace vellmora
