#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

namespace vellmora {

// Gives a window of the program its frame: `kind` (Qt::Window for the main
// window, Qt::Dialog for the secondary ones, which stay out of the task bar),
// a title and close button but no minimize or maximize button, the program's
// icon, a fixed client size, and a place in the middle of the screen.
void SetUpFixedWindow(QWidget& window, Qt::WindowType kind, QSize client, const QString& title);

// The font the window layouts are made for: a narrow 8-point sans serif
// (the captions "Room:" and "THE QUALITY MAY BE POOR" just fit their labels).
QFont LayoutFont();

// Moves the window so that its client area sits in the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace vellmora
