#pragma once

#include <QRect>

#include "e2e/X11Desktop.h"

class QImage;

namespace e2e {

// What the screen shows in an area of the root window, as a person sees it.
QImage grabScreen(X11Desktop& desktop, const QRect& onRoot);

} // namespace e2e
