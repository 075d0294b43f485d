#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>

#include "support/Polling.h"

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

QImage grabWholeScreen(X11Desktop& desktop)
{
    return grabScreen(desktop, desktop.geometryOnRoot(desktop.root()));
}

bool paintedOnScreen(X11Desktop& desktop, XWindowId window, const QImage& screenBefore)
{
    return eventually(
        [&] {
            if (!desktop.isViewable(window)) return false;
            const QRect area = desktop.geometryOnRoot(window);
            const QImage shot = grabScreen(desktop, area);
            const QImage before = screenBefore.copy(area);
            if (shot.isNull() || before.size() != shot.size()) return false;
            // A window that never paints leaves what was there (its background
            // is none) or shows black where the server fills it. A dialog's own
            // drawing changes a good part of its area: text, icons, buttons.
            qsizetype black = 0, changed = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    if (qGray(p) < 16) ++black;
                    if (p != before.pixel(x, y)) ++changed;
                }
            const qsizetype all = qsizetype(shot.width()) * shot.height();
            return black < all / 2 && changed > all / 20;
        },
        5s, 100ms);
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
