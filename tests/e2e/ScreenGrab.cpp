#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {
QImage toImage(XImage* xi, const QSize& size)
{
    if (!xi) return {};
    // Channel masks of a TrueColor screen: shift each channel down to 8 bits.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long max = mask >> shift;
        return int(((pixel & mask) >> shift) * 255 / max);
    };
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const unsigned long p = XGetPixel(xi, x, y);
            image.setPixel(
                x, y, qRgb(channel(p, xi->red_mask), channel(p, xi->green_mask), channel(p, xi->blue_mask)));
        }
    XDestroyImage(xi);
    return image;
}
} // namespace

QImage grabScreen(X11Desktop& desktop, const QRect& onRoot)
{
    return toImage(XGetImage(desktop.display(), desktop.root(), onRoot.x(), onRoot.y(),
                             unsigned(onRoot.width()), unsigned(onRoot.height()), AllPlanes, ZPixmap),
                   onRoot.size());
}

QImage grabWindow(X11Desktop& desktop, XWindowId window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(desktop.display(), window, &a)) return {};
    return toImage(
        XGetImage(desktop.display(), window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap),
        QSize(a.width, a.height));
}

void screenshot(X11Desktop& desktop, XWindowId window, const char* name)
{
    const QString folder = qEnvironmentVariable("TAKTOMAT_SCREENSHOTS");
    if (folder.isEmpty()) return;
    // Let the window paint after the keys that changed it.
    QThread::msleep(300);
    const QImage shot = grabScreen(desktop, desktop.geometryOnRoot(window));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QLatin1String(name))));
}

} // namespace e2e
