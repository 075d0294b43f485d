#include "ForeignTitleBar.h"

#include <unistd.h>

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Catches the X errors of one operation on our display (a window that was closed
// in the meantime gives BadWindow, whose default handler would end the program).
// Errors of any other display go to the handler that was there before.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        XSync(display, False);
        s_display = display;
        s_failed = false;
        s_previous = XSetErrorHandler(&ErrorTrap::handler);
    }
    ~ErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(s_previous);
        s_display = nullptr;
        s_previous = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed()
    {
        XSync(m_display, False);
        return s_failed;
    }

private:
    static int handler(Display* display, XErrorEvent* event)
    {
        if (display == s_display) {
            s_failed = true;
            return 0;
        }
        return s_previous ? s_previous(display, event) : 0;
    }

    Display* m_display;
    static inline Display* s_display = nullptr;
    static inline bool s_failed = false;
    static inline XErrorHandler s_previous = nullptr;
};

Atom atom(Display* d, const char* name)
{
    return XInternAtom(d, name, False);
}

struct Property
{
    bool present = false;
    Atom type = 0;
    int format = 0;
    QByteArray bytes;          // format 8
    unsigned long first32 = 0; // first item of format 32
};

Property readProperty(Display* d, Window w, Atom name)
{
    Property p;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // 16 KiB is far more than any title; the rest is ignored.
    if (XGetWindowProperty(d, w, name, 0, 4096, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
        return p;
    if (type != 0 && data) {
        p.present = true;
        p.type = type;
        p.format = format;
        if (format == 8)
            p.bytes = QByteArray(reinterpret_cast<const char*>(data), int(items));
        else if (format == 32 && items > 0)
            p.first32 = reinterpret_cast<const unsigned long*>(data)[0]; // Xlib hands 32-bit items as longs
    }
    if (data) XFree(data);
    return p;
}

QString decodeText(Display* d, const Property& p)
{
    const Atom utf8 = atom(d, "UTF8_STRING");
    if (p.type == utf8) return QString::fromUtf8(p.bytes);
    if (p.type == XA_STRING) return QString::fromLatin1(p.bytes);
    XTextProperty text{reinterpret_cast<unsigned char*>(const_cast<char*>(p.bytes.constData())), p.type, 8,
                       static_cast<unsigned long>(p.bytes.size())};
    char** list = nullptr;
    int count = 0;
    QString result;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && list) {
        if (count > 0) result = QString::fromUtf8(list[0]);
        XFreeStringList(list);
    } else {
        result = QString::fromLatin1(p.bytes);
    }
    return result;
}

bool isOwnWindow(Display* d, Window w)
{
    const Property pid = readProperty(d, w, atom(d, "_NET_WM_PID"));
    if (!pid.present || pid.format != 32 || pid.first32 != static_cast<unsigned long>(::getpid()))
        return false;
    // A pid is only ours on our own host.
    const Property machine = readProperty(d, w, atom(d, "WM_CLIENT_MACHINE"));
    if (!machine.present || machine.format != 8) return true;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return true;
    return machine.bytes == QByteArray(host);
}
} // namespace

ForeignTitleBar::~ForeignTitleBar() = default;

ForeignTitleBar& ForeignTitleBar::instance()
{
    return current<X11ForeignTitleBar>();
}

X11ForeignTitleBar::X11ForeignTitleBar() = default;

X11ForeignTitleBar::X11ForeignTitleBar(const QByteArray& displayName)
    : m_displayName(displayName), m_useEnvironment(false)
{
}

X11ForeignTitleBar::~X11ForeignTitleBar()
{
    if (m_display) XCloseDisplay(m_display);
}

_XDisplay* X11ForeignTitleBar::display()
{
    if (!m_tried) {
        m_tried = true;
        if (m_useEnvironment) {
            if (QGuiApplication::platformName() == QLatin1String("xcb")) m_display = XOpenDisplay(nullptr);
        } else if (!m_displayName.isEmpty()) {
            m_display = XOpenDisplay(m_displayName.constData());
        }
    }
    return m_display;
}

ForeignTitleBar::WindowId X11ForeignTitleBar::foregroundTopLevel()
{
    Display* d = display();
    if (!d) return 0;
    ErrorTrap trap(d);
    const Window root = DefaultRootWindow(d);
    const Property active = readProperty(d, root, atom(d, "_NET_ACTIVE_WINDOW"));
    if (!active.present || active.type != XA_WINDOW || active.format != 32 || active.first32 == 0) return 0;
    Window w = active.first32;
    // Bounded, so a cycle of transient hints cannot hang the tick.
    for (int depth = 0; depth < 32; ++depth) {
        Window owner = 0;
        if (!XGetTransientForHint(d, w, &owner) || owner == 0 || owner == root || owner == w) break;
        w = owner;
    }
    if (trap.failed() || isOwnWindow(d, w) || trap.failed()) return 0;
    return w;
}

std::optional<QString> X11ForeignTitleBar::title(WindowId window)
{
    Display* d = display();
    if (!d || window == 0) return std::nullopt;
    ErrorTrap trap(d);
    const Property netName = readProperty(d, window, atom(d, "_NET_WM_NAME"));
    if (trap.failed()) return std::nullopt;
    if (netName.present && netName.format == 8 && netName.type == atom(d, "UTF8_STRING"))
        return QString::fromUtf8(netName.bytes);
    const Property name = readProperty(d, window, XA_WM_NAME);
    if (trap.failed()) return std::nullopt;
    if (name.present && name.format == 8) return decodeText(d, name);
    return QString(); // the window exists but has no title
}

bool X11ForeignTitleBar::setTitle(WindowId window, const QString& title)
{
    Display* d = display();
    if (!d || window == 0) return false;
    ErrorTrap trap(d);
    const Atom utf8 = atom(d, "UTF8_STRING");
    const QByteArray utf8Title = title.toUtf8();
    XChangeProperty(d, window, atom(d, "_NET_WM_NAME"), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());

    // WM_NAME for window managers and tools that know no EWMH: Latin-1 where the
    // title allows it, compound text otherwise.
    bool latin1 = true;
    for (const QChar c : title)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1) {
        const QByteArray bytes = title.toLatin1();
        XChangeProperty(d, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    } else {
        QByteArray copy = utf8Title;
        char* list[] = {copy.data()};
        XTextProperty text{};
        if (Xutf8TextListToTextProperty(d, list, 1, XCompoundTextStyle, &text) >= Success && text.value) {
            XSetWMName(d, window, &text);
            XFree(text.value);
        } else {
            XChangeProperty(d, window, XA_WM_NAME, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());
        }
    }
    return !trap.failed();
}
