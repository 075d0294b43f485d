/*
 * Asks the X server for a window's place and falls back to QWidget::pos wherever that is not
 * possible.
 */
#include "platform/WindowPosition.h"

#include <QGuiApplication>
#include <QWidget>

#include "platform/XlibSupport.h"

namespace windowpos {

QPoint onScreen(const QWidget& window)
{
    // Tested before winId(), which would otherwise create the native window.
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isWindow()) return window.pos();
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* d = x11 ? x11->display() : nullptr;
    if (!d) return window.pos();
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, Window(window.winId()), DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return window.pos();
    // The corner of the window's frame, as QWidget::pos counts it.
    const QPoint inside = window.geometry().topLeft() - window.pos();
    // With the contents at (104, 130) and a frame of 4 by 30, this gives (100, 100).
    return QPoint(x, y) - inside;
}

} // namespace windowpos
