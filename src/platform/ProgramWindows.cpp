#include "platform/ProgramWindows.h"

#include <set>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include "platform/Modules.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include "platform/XlibSupport.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

enum AtomIndex
{
    NetClientList,
    NetWmPid,
    NetWmState,
    NetWmStateMaximizedVert,
    NetWmStateMaximizedHorz,
    WmClientMachine,
    AtomCount
};
const char* const kAtomNames[AtomCount] = {"_NET_CLIENT_LIST",
                                           "_NET_WM_PID",
                                           "_NET_WM_STATE",
                                           "_NET_WM_STATE_MAXIMIZED_VERT",
                                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                                           "WM_CLIENT_MACHINE"};

// Bounded, so that a deep tree of processes costs little per window.
constexpr int kMaxAncestors = 8;

// The parent of a process, from /proc; 0 when it is gone.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const int end = line.lastIndexOf(')');
    if (end < 0) return 0;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

bool isOrDescendsFrom(qint64 pid, qint64 ancestor)
{
    for (int depth = 0; pid > 1 && depth <= kMaxAncestors; ++depth) {
        if (pid == ancestor) return true;
        pid = parentOf(pid);
    }
    return false;
}

struct Watch
{
    qint64 pid;
    ShellLauncher::WindowMode mode;
    QDeadlineTimer deadline;
};

} // namespace

struct X11ProgramWindows::State : xlib::Connection
{
    explicit State(Display* display) : Connection(display, kAtomNames, AtomCount) {}

    // The process of a window; 0 when it is a dialog of another window, belongs
    // to another machine (its pid would mean nothing here) or cannot be told.
    qint64 processOf(Window w)
    {
        Window owner = 0;
        if (XGetTransientForHint(d, w, &owner) && owner != 0) return 0;
        const QByteArray machine = xlib::readProperty(d, w, atoms[WmClientMachine], 64).bytes;
        if (!machine.isEmpty() && !host.isEmpty() && machine != host) return 0;
        const xlib::Property pid = xlib::readProperty(d, w, atoms[NetWmPid], 1);
        if (pid.format == 32 && !pid.items.empty()) return qint64(pid.first());
        // Older toolkits (Xt, Motif, plain Xlib) name no process; the server
        // knows the one that made the window, as long as it runs here.
        return serverProcessOf(w);
    }

    // Through the X-Resource module, loaded at the first window that needs it.
    qint64 serverProcessOf(Window w)
    {
        if (!clientIdsAsked) {
            clientIdsAsked = true;
            const auto has = reinterpret_cast<bool (*)(Display*)>(modules::resolve("xres", "taktomatHasClientIds"));
            serverPid = reinterpret_cast<ServerPid>(modules::resolve("xres", "taktomatServerProcessOf"));
            if (!has || !has(d)) serverPid = nullptr;
        }
        return serverPid ? qint64(serverPid(d, w)) : 0;
    }

    void iconify(Window w) { XIconifyWindow(d, w, DefaultScreen(d)); }

    void maximize(Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atoms[NetWmState];
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1; // add
        e.xclient.data.l[1] = long(atoms[NetWmStateMaximizedVert]);
        e.xclient.data.l[2] = long(atoms[NetWmStateMaximizedHorz]);
        e.xclient.data.l[3] = 1; // asked for by an application
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }

    using ServerPid = long long (*)(Display*, unsigned long);
    bool clientIdsAsked = false;
    ServerPid serverPid = nullptr;
    std::vector<Watch> watches;
    // Windows looked at while watching: a program started later cannot own
    // one of them, so each is read once.
    std::set<Window> seen;

};

ProgramWindows::~ProgramWindows() = default;

ProgramWindows& ProgramWindows::instance()
{
    return current<X11ProgramWindows>();
}

X11ProgramWindows::X11ProgramWindows() = default;

X11ProgramWindows::X11ProgramWindows(const QByteArray& displayName)
    : m_displayName(displayName), m_useEnvironment(false)
{
}

X11ProgramWindows::~X11ProgramWindows()
{
    delete m_timer.data();
}

X11ProgramWindows::State* X11ProgramWindows::state()
{
    if (!m_tried) {
        m_tried = true;
        Display* d = xlib::openDisplay(m_useEnvironment, m_displayName);
        // Without an event loop nobody could look for the window later.
        if (d && QCoreApplication::instance()) {
            m_state = std::make_unique<State>(d);
            m_timer = new QTimer(QCoreApplication::instance());
            m_timer->setInterval(LookIntervalMs);
            QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { look(); });
        } else if (d) {
            XCloseDisplay(d);
        }
    }
    return m_state.get();
}

void X11ProgramWindows::applyWindowMode(qint64 pid, ShellLauncher::WindowMode mode)
{
    if (mode == ShellLauncher::WindowMode::Normal || pid <= 0) return;
    State* s = state();
    if (!s || !m_timer) return;
    s->watches.push_back({pid, mode, QDeadlineTimer(WatchMs)});
    if (!m_timer->isActive()) m_timer->start();
}

int X11ProgramWindows::watchedCount() const
{
    return m_state ? int(m_state->watches.size()) : 0;
}

void X11ProgramWindows::look()
{
    State* s = m_state.get();
    if (!s) return;
    // A window that vanishes in between makes no more than an X error.
    xlib::ErrorTrap trap(s->d);
    // The window manager lists a window once it manages it, so a request
    // from then on is not lost on a window still being mapped.
    for (unsigned long w : xlib::readProperty(s->d, s->root, s->atoms[NetClientList]).items) {
        if (!s->seen.insert(w).second) continue;
        const qint64 owner = s->processOf(w);
        if (owner <= 0) continue;
        for (auto it = s->watches.begin(); it != s->watches.end(); ++it) {
            if (!isOrDescendsFrom(owner, it->pid)) continue;
            if (it->mode == ShellLauncher::WindowMode::Minimized)
                s->iconify(w);
            else
                s->maximize(w);
            s->watches.erase(it);
            break;
        }
    }
    std::erase_if(s->watches, [](const Watch& w) { return w.deadline.hasExpired(); });
    if (s->watches.empty()) {
        m_timer->stop();
        s->seen.clear();
    }
    // The errors of this look arrive while trapped.
    XSync(s->d, False);
}
