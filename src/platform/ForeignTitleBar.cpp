#include "ForeignTitleBar.h"

#include <algorithm>
#include <map>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include "platform/XlibSupport.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

enum AtomIndex
{
    NetActiveWindow,
    NetWmName,
    NetWmPid,
    Utf8String,
    WmClientMachine,
    AtomCount
};
const char* const kAtomNames[AtomCount] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "_NET_WM_PID", "UTF8_STRING",
                                           "WM_CLIENT_MACHINE"};

// Kept small: the chain of the foreground window and the window that carried
// the display before are all a tick needs.
constexpr std::size_t kMaxTracked = 16;
// Bounded, so a cycle of transient hints cannot hang the tick.
constexpr int kMaxOwnerDepth = 32;

using xlib::Property;
using xlib::readProperty;

QString decodeText(Display* d, Atom utf8, const Property& p)
{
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

// A title property we sent whose notification has not come back yet.
struct PendingWrite
{
    Atom property;
    unsigned long serial;
};

// What we know of one window; each part is re-read once a notification says
// it changed.
struct Tracked
{
    unsigned long lastUse = 0;
    bool dead = false;
    bool ownerKnown = false;
    Window owner = 0;
    bool ownKnown = false;
    bool own = false;
    bool titleKnown = false;
    QString title;
    // Both title properties still hold what we last wrote.
    bool writtenKnown = false;
    QString written;
    std::vector<PendingWrite> pending;
};

} // namespace

struct X11ForeignTitleBar::State : xlib::Connection
{
    explicit State(Display* display) : Connection(display, kAtomNames, AtomCount)
    {
        // Asked for before the first read, so no change after it goes unnoticed.
        XSelectInput(d, root, PropertyChangeMask);
    }

    Tracked* find(Window w)
    {
        const auto it = windows.find(w);
        return it == windows.end() ? nullptr : &it->second;
    }

    // The window's entry, created (and its notifications asked for) on first use.
    // fresh says the entry is new: nothing is known yet of whether the window exists.
    Tracked& track(Window w, bool* fresh = nullptr)
    {
        ++useClock;
        if (fresh) *fresh = false;
        if (Tracked* t = find(w)) {
            t->lastUse = useClock;
            return *t;
        }
        if (windows.size() >= kMaxTracked) {
            const auto oldest =
                std::min_element(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
                    return a.second.lastUse < b.second.lastUse;
                });
            if (!oldest->second.dead) XSelectInput(d, oldest->first, NoEventMask);
            windows.erase(oldest);
        }
        // Before any read, as for the root.
        XSelectInput(d, w, PropertyChangeMask | StructureNotifyMask);
        Tracked& t = windows[w];
        t.lastUse = useClock;
        if (fresh) *fresh = true;
        return t;
    }

    // A window id we have just read from the server names a live window, even if
    // an earlier window of that id is gone.
    void forgetIfDead(Window w)
    {
        if (const Tracked* t = find(w); t && t->dead) windows.erase(w);
    }

    static void markDead(Tracked& t)
    {
        const unsigned long lastUse = t.lastUse;
        t = Tracked();
        t.lastUse = lastUse;
        t.dead = true;
    }

    // Takes in every notification that has arrived, without waiting for any.
    void takeNotifications()
    {
        while (XEventsQueued(d, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            handle(event);
        }
    }

    void handle(const XEvent& event)
    {
        if (event.type == DestroyNotify) {
            if (Tracked* t = find(event.xdestroywindow.window)) markDead(*t);
            return;
        }
        if (event.type != PropertyNotify) return;
        const XPropertyEvent& p = event.xproperty;
        if (p.window == root) {
            if (p.atom == atoms[NetActiveWindow]) activeKnown = false;
            return;
        }
        Tracked* t = find(p.window);
        if (!t || t->dead) return;
        if (p.atom == XA_WM_TRANSIENT_FOR) {
            t->ownerKnown = false;
        } else if (p.atom == atoms[NetWmPid] || p.atom == atoms[WmClientMachine]) {
            t->ownKnown = false;
        } else if ((p.atom == atoms[NetWmName] || p.atom == XA_WM_NAME) &&
                   !isOurWrite(*t, p.atom, p.serial)) {
            t->titleKnown = false;
            t->writtenKnown = false;
        }
    }

    // A notification carries the number of our last request the server had
    // handled. Our own write of a title comes back with that write's number;
    // a change by anyone else comes before it with a lower number, or after the
    // echo of our write. So the first notification with the write's number is
    // the echo, any other one a change we did not make.
    static bool isOurWrite(Tracked& t, Atom property, unsigned long serial)
    {
        auto& pending = t.pending;
        pending.erase(std::remove_if(
                          pending.begin(), pending.end(),
                          [&](const PendingWrite& w) { return w.property == property && w.serial < serial; }),
                      pending.end()); // writes that failed never come back
        const auto it = std::find_if(pending.begin(), pending.end(), [&](const PendingWrite& w) {
            return w.property == property && w.serial == serial;
        });
        if (it == pending.end()) return false;
        pending.erase(it);
        return true;
    }

    // Xlib reports errors of requests sent earlier whenever it next reads; the
    // window they name is gone, or our write of its title did not take.
    void onError(const XErrorEvent& e)
    {
        if (e.error_code == BadWindow) {
            if (Tracked* t = find(e.resourceid)) markDead(*t);
            return;
        }
        for (auto& [id, t] : windows) {
            const auto it = std::find_if(t.pending.begin(), t.pending.end(),
                                         [&](const PendingWrite& w) { return w.serial == e.serial; });
            if (it != t.pending.end()) {
                t.pending.erase(it);
                t.titleKnown = false;
                t.writtenKnown = false;
            }
        }
    }

    bool isOwnWindow(Window w, bool* ok)
    {
        const Property pid = readProperty(d, w, atoms[NetWmPid]);
        *ok = pid.ok;
        if (!pid.present || pid.format != 32 || pid.first() != static_cast<unsigned long>(::getpid()))
            return false;
        // A pid is only ours on our own host.
        const Property machine = readProperty(d, w, atoms[WmClientMachine]);
        *ok = machine.ok;
        if (!machine.present || machine.format != 8 || host.isEmpty()) return true;
        return machine.bytes == host;
    }

    bool activeKnown = false;
    Window active = 0;
    std::map<Window, Tracked> windows;
    unsigned long useClock = 0;

    // Errors of our requests come to onError while the trap lives.
    xlib::ErrorTrap trapErrors()
    {
        return xlib::ErrorTrap(d, [this](const XErrorEvent& e) { onError(e); });
    }
};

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
    delete m_notifier.data();
}

X11ForeignTitleBar::State* X11ForeignTitleBar::state()
{
    if (!m_tried) {
        m_tried = true;
        Display* d = xlib::openDisplay(m_useEnvironment, m_displayName);
        if (d) m_state = std::make_unique<State>(d);
        if (m_state && QCoreApplication::instance()) {
            m_notifier =
                new QSocketNotifier(ConnectionNumber(d), QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
                auto trap = m_state->trapErrors();
                m_state->takeNotifications();
            });
        }
    }
    return m_state.get();
}

ForeignTitleBar::WindowId X11ForeignTitleBar::foregroundTopLevel()
{
    State* s = state();
    if (!s) return 0;
    auto trap = s->trapErrors();
    s->takeNotifications();
    Display* d = s->d;
    if (!s->activeKnown) {
        const Property active = readProperty(d, s->root, s->atoms[NetActiveWindow]);
        const bool valid = active.present && active.type == XA_WINDOW && active.format == 32;
        s->active = valid ? active.first() : 0;
        s->activeKnown = true;
        s->forgetIfDead(s->active);
    }
    Window w = s->active;
    if (w == 0) return 0;
    for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
        Tracked& t = s->track(w);
        if (!t.ownerKnown && !t.dead) {
            const Property owner = readProperty(d, w, XA_WM_TRANSIENT_FOR);
            if (!owner.ok) return 0; // gone; the error has marked it
            const bool valid = owner.present && owner.type == XA_WINDOW && owner.format == 32;
            t.owner = valid ? owner.first() : 0;
            t.ownerKnown = true;
            if (t.owner != w) s->forgetIfDead(t.owner);
        }
        if (t.dead) return 0;
        if (t.owner == 0 || t.owner == s->root || t.owner == w) break;
        w = t.owner;
    }
    Tracked& top = s->track(w);
    if (!top.ownKnown && !top.dead) {
        bool ok = false;
        const bool own = s->isOwnWindow(w, &ok);
        if (!ok) return 0;
        top.own = own;
        top.ownKnown = true;
    }
    return top.dead || top.own ? 0 : w;
}

std::optional<QString> X11ForeignTitleBar::title(WindowId window)
{
    State* s = state();
    if (!s || window == 0) return std::nullopt;
    auto trap = s->trapErrors();
    s->takeNotifications();
    Tracked& t = s->track(window);
    if (!t.titleKnown && !t.dead) {
        Display* d = s->d;
        const Atom utf8 = s->atoms[Utf8String];
        const Property netName = readProperty(d, window, s->atoms[NetWmName]);
        if (!netName.ok) return std::nullopt;
        if (netName.present && netName.format == 8 && netName.type == utf8) {
            t.title = QString::fromUtf8(netName.bytes);
        } else {
            const Property name = readProperty(d, window, XA_WM_NAME);
            if (!name.ok) return std::nullopt;
            // A window without a title exists all the same: its title is empty.
            t.title = name.present && name.format == 8 ? decodeText(d, utf8, name) : QString();
        }
        t.titleKnown = true;
    }
    if (t.dead) return std::nullopt;
    return t.title;
}

bool X11ForeignTitleBar::setTitle(WindowId window, const QString& title)
{
    State* s = state();
    if (!s || window == 0) return false;
    auto trap = s->trapErrors();
    s->takeNotifications();
    bool fresh = false;
    Tracked& t = s->track(window, &fresh);
    if (t.dead) return false;
    if (t.writtenKnown && t.written == title) return true; // already on the window

    Display* d = s->d;
    const Atom utf8 = s->atoms[Utf8String];
    const QByteArray utf8Title = title.toUtf8();

    // WM_NAME for window managers and tools that know no EWMH: Latin-1 where the
    // title allows it, compound text otherwise.
    Atom nameType = XA_STRING;
    QByteArray nameBytes;
    bool latin1 = true;
    for (const QChar c : title)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1) {
        nameBytes = title.toLatin1();
    } else {
        QByteArray copy = utf8Title;
        char* list[] = {copy.data()};
        XTextProperty text{};
        if (Xutf8TextListToTextProperty(d, list, 1, XCompoundTextStyle, &text) >= Success && text.value &&
            text.format == 8) {
            nameType = text.encoding;
            nameBytes = QByteArray(reinterpret_cast<const char*>(text.value), int(text.nitems));
        } else {
            nameType = utf8;
            nameBytes = utf8Title;
        }
        if (text.value) XFree(text.value);
    }

    t.pending.push_back({s->atoms[NetWmName], NextRequest(d)});
    XChangeProperty(d, window, s->atoms[NetWmName], utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());
    t.pending.push_back({XA_WM_NAME, NextRequest(d)});
    XChangeProperty(d, window, XA_WM_NAME, nameType, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(nameBytes.constData()), nameBytes.size());
    // What a read gives back now.
    t.title = QString::fromUtf8(utf8Title);
    t.titleKnown = true;
    t.written = title;
    t.writtenKnown = true;
    // A window we knew nothing of may not exist: find out now, once. Of a known
    // one we would have heard, so the title just goes out.
    if (fresh)
        XSync(d, False);
    else
        XFlush(d);
    return !t.dead;
}
