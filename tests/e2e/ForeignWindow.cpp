/*
 * Puts a plain window on the test desktop from the test process itself. The constructor sets all
 * properties before mapping and then polls until the window is viewable; activation goes through
 * the desktop object and is polled in the same way. Every request uses that object's display
 * connection, so the desktop must outlive the window.
 */
#include "ForeignWindow.h"

#include <unistd.h>

#include "e2e/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

ForeignWindow::ForeignWindow(X11Desktop& desktop, const QString& title, const QRect& geometry)
    : m_desktop(desktop)
{
    Display* d = desktop.display();
    const Window w = XCreateSimpleWindow(d, desktop.root(), geometry.x(), geometry.y(), geometry.width(),
                                         geometry.height(), 0, 0, 0xc0c0c0);
    m_window = w;
    const QByteArray utf8 = title.toUtf8();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size());
    // The older WM_NAME property has type STRING, which is Latin-1, so the title is converted
    // separately from the UTF-8 one.
    const QByteArray latin1 = title.toLatin1();
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.constData()), latin1.size());
    // Xlib reads format 32 data as an array of long, eight bytes each on 64-bit Linux, so a 32-bit
    // variable would be read past its end.
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(d, w, &hints);
    // A user-given position, which the window manager keeps.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = geometry.x();
    size.y = geometry.y();
    size.width = geometry.width();
    size.height = geometry.height();
    XSetWMNormalHints(d, w, &size);
    XMapWindow(d, w);
    // Flushes the requests and waits until the server has handled them; False keeps queued events.
    XSync(d, False);
    eventually([&] { return desktop.isViewable(w); }, 5s);
}

ForeignWindow::~ForeignWindow()
{
    XDestroyWindow(m_desktop.display(), m_window);
    XSync(m_desktop.display(), False);
}

bool ForeignWindow::activate()
{
    m_desktop.requestActivation(m_window);
    return eventually([this] { return isActive(); }, 5s);
}

} // namespace e2e
