#pragma once

// What the backends that talk to the X server themselves share. Include it after
// every Qt header: Xlib's macros (None, Bool, Status) clash with Qt's.

#include <functional>
#include <vector>

#include <QByteArray>

#include <X11/Xlib.h>

namespace xlib {

// A connection of our own: to $DISPLAY only while the application itself runs
// on X11 (xcb), to the named display whatever it runs on. Null when there is
// none (Wayland, offscreen, no server).
Display* openDisplay(bool useEnvironment, const QByteArray& displayName);

struct Property
{
    bool ok = false; // false: the window is gone
    bool present = false;
    Atom type = 0;
    int format = 0;
    QByteArray bytes;                 // format 8
    std::vector<unsigned long> items; // format 32; Xlib hands 32-bit items as longs
    unsigned long first() const { return items.empty() ? 0 : items.front(); }
};

// What a backend's own connection to the X server starts with: the display,
// its root window, the atoms the backend needs (interned in one round trip) and
// this machine's name, which its windows carry in WM_CLIENT_MACHINE. Closing
// swallows the errors of requests still on their way (a window gone in the
// meantime), so none reaches Xlib's default handler, which ends the program.
struct Connection
{
    Connection(Display* display, const char* const* atomNames, int atomCount);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* const d;
    const Window root;
    std::vector<Atom> atoms;
    QByteArray host;
};

// One round trip; at most maxUnits 32-bit units are read, the rest is ignored.
Property readProperty(Display* d, Window w, Atom name, long maxUnits = 4096);

// For its lifetime, the X errors of one display go to onError (or are dropped)
// instead of Xlib's default handler, which ends the program: a window closed in
// the meantime gives BadWindow. Errors of other displays go on to the handler
// that was there before. Traps of different displays may nest.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display, std::function<void(const XErrorEvent&)> onError = {});
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int handler(Display* display, XErrorEvent* event);

    Display* m_display;
    std::function<void(const XErrorEvent&)> m_onError;
    ErrorTrap* m_below;
    static inline ErrorTrap* s_top = nullptr;
    static inline XErrorHandler s_outside = nullptr;
};

} // namespace xlib
