/*
 * Answers the tests' questions about an X display through Xlib: which windows exist, whose they
 * are, what their properties say and where they lie; it can also ask the window manager to
 * activate one. All methods share the connection opened in the constructor, which must have
 * succeeded before they are called. Property lookups go through one bounded read, and callers then
 * check the item format. As X errors are swallowed, a window that vanishes midway turns up as a
 * failed call and yields an empty, zero, false or -1 result.
 */
#include "X11Desktop.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {

// Windows come and go while the tests look at them; a BadWindow must not end
// the test process.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

Atom atom(Display* d, const char* name)
{
    return XInternAtom(d, name, False);
}

// Owns the buffer Xlib allocates, so a copy would free it twice. Each read needs a fresh one,
// because a second read would overwrite the pointer and leak the first buffer.
struct Property
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    ~Property()
    {
        if (data) XFree(data);
    }
};

bool read(Display* d, Window w, Atom name, Property& p)
{
    unsigned long after = 0;
    // The length counts 32-bit units, so at most 256 KiB arrive and a longer rest is ignored. A
    // missing property still returns Success, with type 0; an existing but empty one passes.
    return XGetWindowProperty(d, w, name, 0, 65536, False, AnyPropertyType, &p.type, &p.format, &p.items,
                              &after, &p.data) == Success &&
           p.type != 0 && p.data;
}

} // namespace

X11Desktop::X11Desktop(const QByteArray& displayName)
{
    // The handler holds for the whole process, not just this connection.
    XSetErrorHandler(&ignoreErrors);
    m_display = XOpenDisplay(displayName.constData());
}

X11Desktop::~X11Desktop()
{
    if (m_display) XCloseDisplay(m_display);
}

XWindowId X11Desktop::root() const
{
    return DefaultRootWindow(m_display);
}

// Walks with an explicit stack and leaves out the top window itself. If the root holds A and B,
// and B holds C, the result is A, B, C. A window that is gone when queried stays listed, without
// its children.
std::vector<XWindowId> X11Desktop::subtree(XWindowId top)
{
    std::vector<XWindowId> result;
    std::vector<XWindowId> pending{top};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, w, &rootReturn, &parent, &children, &count)) continue;
        for (unsigned int i = 0; i < count; ++i) {
            result.push_back(children[i]);
            pending.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    return result;
}

XWindowId X11Desktop::findWindow(qint64 pid, const QString& title)
{
    for (const XWindowId w : subtree(root())) {
        if (pidOf(w) == pid && this->title(w) == title && isViewable(w)) return w;
    }
    return 0;
}

qint64 X11Desktop::pidOf(XWindowId window)
{
    const std::vector<unsigned long> pid = longs(window, "_NET_WM_PID");
    return pid.empty() ? -1 : qint64(pid.front());
}

QString X11Desktop::title(XWindowId window)
{
    Property net;
    // An existing but empty _NET_WM_NAME counts as the title, with no fallback to WM_NAME.
    if (read(m_display, window, atom(m_display, "_NET_WM_NAME"), net) && net.format == 8)
        return QString::fromUtf8(reinterpret_cast<const char*>(net.data), int(net.items));
    Property name;
    if (read(m_display, window, XA_WM_NAME, name) && name.format == 8)
        return QString::fromLatin1(reinterpret_cast<const char*>(name.data), int(name.items));
    return {};
}

QStringList X11Desktop::wmClass(XWindowId window)
{
    Property p;
    if (!read(m_display, window, XA_WM_CLASS, p) || p.format != 8) return {};
    // Two zero-terminated strings: instance and class.
    QStringList parts =
        QString::fromLatin1(reinterpret_cast<const char*>(p.data), int(p.items)).split(QChar(0));
    // "taktomat\0Taktomat Pro\0" splits into three parts, the last one empty.
    parts.removeAll(QString());
    return parts;
}

bool X11Desktop::hasProperty(XWindowId window, const char* name)
{
    Property p;
    return read(m_display, window, atom(m_display, name), p);
}

bool X11Desktop::isViewable(XWindowId window)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(m_display, window, &a) && a.map_state == IsViewable;
}

bool X11Desktop::isOverrideRedirect(XWindowId window)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(m_display, window, &a) && a.override_redirect;
}

QStringList X11Desktop::atomNames(XWindowId window, const char* property)
{
    QStringList names;
    for (const unsigned long a : longs(window, property)) {
        if (char* name = XGetAtomName(m_display, a)) {
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<unsigned long> X11Desktop::longs(XWindowId window, const char* property)
{
    Property p;
    if (!read(m_display, window, atom(m_display, property), p) || p.format != 32) return {};
    // Xlib hands 32-bit items as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(p.data);
    // Copied here because the buffer is freed when p goes out of scope.
    return std::vector<unsigned long>(items, items + p.items);
}

QRect X11Desktop::geometryOnRoot(XWindowId window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(m_display, window, &a)) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The origin lies inside the window's border, and a frame put around it by the window manager
    // is not included.
    if (!XTranslateCoordinates(m_display, window, root(), 0, 0, &x, &y, &child)) return {};
    return QRect(x, y, a.width, a.height);
}

// Climbs until the parent is the root, which gives the frame if the window manager has reparented
// the window. The root itself gives 0.
XWindowId X11Desktop::topLevelAncestor(XWindowId window)
{
    Window w = window;
    for (int depth = 0; depth < 64; ++depth) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, w, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == rootReturn) return w;
        w = parent;
    }
    return 0;
}

QPoint X11Desktop::pointer()
{
    Window rootReturn = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, root(), &rootReturn, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

XWindowId X11Desktop::activeWindow()
{
    const std::vector<unsigned long> active = longs(root(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

void X11Desktop::requestActivation(XWindowId window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom(m_display, "_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // source: a pager, which window managers obey
    e.xclient.data.l[1] = CurrentTime;
    e.xclient.data.l[2] = 0;
    XSendEvent(m_display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Without the flush the request could linger in Xlib's buffer. Nothing waits for the window
    // manager, so callers must poll activeWindow().
    XFlush(m_display);
}

std::vector<XWindowId> X11Desktop::stacking()
{
    const std::vector<unsigned long> list = longs(root(), "_NET_CLIENT_LIST_STACKING");
    return std::vector<XWindowId>(list.begin(), list.end());
}

} // namespace e2e
