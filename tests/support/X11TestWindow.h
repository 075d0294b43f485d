#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QRect>

// Xlib last: its macros clash with Qt's headers. Include this header after
// every Qt header for the same reason.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// A top-level window of another application on a real X server, on a
// connection of its own, as the foreign window of the title-bar benchmarks.
class X11TestWindow
{
public:
    X11TestWindow(const QByteArray& displayName, const QRect& geometry, const QByteArray& utf8Title)
        : m_display(XOpenDisplay(displayName.constData()))
    {
        if (!m_display) return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), geometry.x(), geometry.y(),
                                unsigned(geometry.width()), unsigned(geometry.height()), 0, 0, 0xffffff);
        rename(utf8Title);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~X11TestWindow()
    {
        if (!m_display) return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // Null when the display could not be opened.
    Display* display() const { return m_display; }
    Window window() const { return m_window; }

    // Both title properties, as a toolkit sets them; processed by the server on return.
    void rename(const QByteArray& utf8Title)
    {
        if (!m_display) return;
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());
        XStoreName(m_display, m_window, utf8Title.constData());
        XSync(m_display, False);
    }

    // Asks the window manager to activate the window, again until it is active
    // (a request can go by unseen while the window is still being mapped), for
    // about 5 s; true once it is.
    bool activate()
    {
        if (!m_display) return false;
        const Window root = DefaultRootWindow(m_display);
        const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        for (int i = 0; i < 250; ++i) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = m_window;
            e.xclient.message_type = active;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2; // as a pager asks
            XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            XSync(m_display, False);
            if (activeWindow() == m_window) return true;
            usleep(20000);
        }
        return false;
    }

private:
    Window activeWindow() const
    {
        const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window window = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), active, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            data && items == 1)
            window = reinterpret_cast<unsigned long*>(data)[0];
        if (data) XFree(data);
        return window;
    }

    Display* m_display;
    Window m_window = 0;
};
