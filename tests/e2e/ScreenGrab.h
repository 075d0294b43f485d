#pragma once

#include <QRect>

#include "e2e/X11Desktop.h"

class QImage;

namespace e2e {

// What the screen shows in an area of the root window, as a person sees it.
QImage grabScreen(X11Desktop& desktop, const QRect& onRoot);
// What a window itself has drawn, whatever covers it: where the display server
// composes the screen itself (XWayland), the root holds no picture of it.
QImage grabWindow(X11Desktop& desktop, XWindowId window);

// The whole screen, to be compared with what it shows once a window opened.
QImage grabWholeScreen(X11Desktop& desktop);
// Whether a window that opened over others shows its own drawing on the screen
// within a few seconds, measured against the screen from before it opened.
bool paintedOnScreen(X11Desktop& desktop, XWindowId window, const QImage& screenBefore);

// Saves what the screen shows of the window as the file name in the folder
// TAKTOMAT_SCREENSHOTS names, to be looked at; nothing when it names none.
void screenshot(X11Desktop& desktop, XWindowId window, const char* name);

} // namespace e2e
