#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QRect>
#include <QString>

#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers. Include this header after
// every Qt header for the same reason.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Top-level windows of "another application" on a real X server, for the tests
// and benchmarks of the foreign title bar: made, renamed and activated as a
// toolkit and a pager would.
namespace x11test {

struct WindowOptions
{
    Window transientFor = 0; // a dialog of that window
    bool withOurPid = false; // _NET_WM_PID of the test process
    // False: a user time of 0 asks the window manager not to focus the window
    // when it appears, so that only activate() moves the focus.
    bool focusOnMap = true;
};

inline Atom atom(Display* d, const char* name)
{
    return XInternAtom(d, name, False);
}

// Both title properties, as a toolkit sets them; handled by the server on return.
inline void rename(Display* d, Window w, const QByteArray& utf8Title)
{
    XChangeProperty(d, w, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());
    XStoreName(d, w, utf8Title.constData());
    XSync(d, False);
}

// _NET_WM_NAME as the server has it.
inline QByteArray netWmName(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray result;
    if (XGetWindowProperty(d, w, atom(d, "_NET_WM_NAME"), 0, 4096, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 8)
        result = QByteArray(reinterpret_cast<const char*>(data), int(items));
    if (data) XFree(data);
    return result;
}

inline Window activeWindow(Display* d)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), atom(d, "_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data && items == 1)
        result = reinterpret_cast<unsigned long*>(data)[0];
    if (data) XFree(data);
    return result;
}

// Asks the window manager to activate the window, as a pager does, again until
// it is active (a request can go by unseen while the window is still being
// mapped); true once it is, within about 5 s.
inline bool activate(Display* d, Window w)
{
    return eventually(
        [&] {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2; // as a pager asks
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            XSync(d, False);
            return activeWindow(d) == w;
        },
        5s);
}

inline bool isViewable(Display* d, Window w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Makes and maps a top-level window at a user-given position, which the window
// manager keeps, and waits until it is on the screen (bounded).
inline Window createWindow(Display* d, const QRect& geometry, const QByteArray& utf8Title,
                           const WindowOptions& options = {})
{
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), geometry.x(), geometry.y(), unsigned(geometry.width()),
                            unsigned(geometry.height()), 1, 0, 0xffffff);
    rename(d, w, utf8Title);
    if (options.transientFor) XSetTransientForHint(d, w, options.transientFor);
    if (options.withOurPid) {
        const unsigned long pid = static_cast<unsigned long>(::getpid());
        XChangeProperty(d, w, atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    if (!options.focusOnMap) {
        const unsigned long userTime = 0;
        XChangeProperty(d, w, atom(d, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&userTime), 1);
    }
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(d, w, &hints);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = geometry.x();
    size.y = geometry.y();
    size.width = geometry.width();
    size.height = geometry.height();
    XSetWMNormalHints(d, w, &size);
    XMapWindow(d, w);
    XSync(d, False);
    eventually([&] { return isViewable(d, w); }, 5s);
    return w;
}

} // namespace x11test

// One such window for its lifetime, on a connection of its own or the caller's.
class X11TestWindow
{
public:
    X11TestWindow(const QByteArray& displayName, const QRect& geometry, const QByteArray& utf8Title,
                  const x11test::WindowOptions& options = {})
        : m_display(XOpenDisplay(displayName.constData())), m_ownConnection(true)
    {
        if (m_display) m_window = x11test::createWindow(m_display, geometry, utf8Title, options);
    }
    X11TestWindow(Display* display, const QRect& geometry, const QByteArray& utf8Title,
                  const x11test::WindowOptions& options = {})
        : m_display(display), m_ownConnection(false)
    {
        if (m_display) m_window = x11test::createWindow(m_display, geometry, utf8Title, options);
    }
    ~X11TestWindow()
    {
        if (!m_display) return;
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
        if (m_ownConnection) XCloseDisplay(m_display);
    }
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // Null when the display could not be opened.
    Display* display() const { return m_display; }
    Window window() const { return m_window; }

    void rename(const QByteArray& utf8Title)
    {
        if (m_display) x11test::rename(m_display, m_window, utf8Title);
    }
    QString title() const
    {
        return m_display ? QString::fromUtf8(x11test::netWmName(m_display, m_window)) : QString();
    }
    bool isActive() const { return m_display && x11test::activeWindow(m_display) == m_window; }
    bool activate() { return m_display && x11test::activate(m_display, m_window); }

private:
    Display* m_display;
    bool m_ownConnection;
    Window m_window = 0;
};
