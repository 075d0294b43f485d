/*
 * Opens connections to the X server, reads window properties and sorts X errors by display. Xlib
 * has one error handler for the whole process, so the traps form a stack linked by m_below: the
 * first one installs the shared handler, the last one to go puts the earlier handler back.
 */
#include <unistd.h>

#include <QGuiApplication>

#include "platform/XlibSupport.h"

namespace xlib {

Connection::Connection(Display* display, const char* const* atomNames, int atomCount)
    : d(display), root(DefaultRootWindow(display)), atoms(std::size_t(atomCount))
{
    XInternAtoms(d, const_cast<char**>(atomNames), atomCount, False, atoms.data());
    // Zeroed and one byte longer than gethostname may fill, so a cut-off name still ends in a
    // null.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) host = QByteArray(name);
}

Connection::~Connection()
{
    // The trap must stand before XSync, which waits until the errors of earlier requests have come
    // in.
    ErrorTrap trap(d);
    XSync(d, False);
    XCloseDisplay(d);
}

Display* openDisplay(bool useEnvironment, const QByteArray& displayName)
{
    if (useEnvironment)
        return QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr;
    return displayName.isEmpty() ? nullptr : XOpenDisplay(displayName.constData());
}

// A BadWindow also goes to the error handler, so a caller whose window may vanish needs an
// ErrorTrap around this.
Property readProperty(Display* d, Window w, Atom name, long maxUnits)
{
    Property p;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, name, 0, maxUnits, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
        return p;
    // A property that is not set still counts as success: type stays 0 and present false.
    p.ok = true;
    if (type != 0 && data) {
        p.present = true;
        p.type = type;
        p.format = format;
        if (format == 8) {
            p.bytes = QByteArray(reinterpret_cast<const char*>(data), int(items));
        } else if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            p.items.assign(values, values + items);
        }
    }
    if (data) XFree(data);
    return p;
}

ErrorTrap::ErrorTrap(Display* display, std::function<void(const XErrorEvent&)> onError)
    : m_display(display), m_onError(std::move(onError)), m_below(s_top)
{
    if (!s_top) s_outside = XSetErrorHandler(&ErrorTrap::handler);
    s_top = this;
}

ErrorTrap::~ErrorTrap()
{
    // Takes itself for the top of the stack, so traps must end in the reverse order of their
    // creation.
    s_top = m_below;
    if (!s_top) {
        XSetErrorHandler(s_outside);
        s_outside = nullptr;
    }
}

int ErrorTrap::handler(Display* display, XErrorEvent* event)
{
    for (ErrorTrap* t = s_top; t; t = t->m_below)
        if (t->m_display == display) {
            if (t->m_onError) t->m_onError(*event);
            return 0;
        }
    return s_outside ? s_outside(display, event) : 0;
}

} // namespace xlib
