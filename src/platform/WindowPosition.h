#pragma once

#include <QPoint>

class QWidget;

namespace windowpos {

// Where a top-level window's top-left corner is on the screen, as the X server
// has it. Qt's own idea (QWidget::pos) can be stale: when the window manager
// reparents the window while Qt asks where it is, Qt keeps the frame's passing
// place, the screen's corner. Without X11 (offscreen) Qt's idea is all there is.
// The main window compares the two each time it is exposed.
QPoint onScreen(const QWidget& window);

} // namespace windowpos
