#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>

#include "platform/Replaceable.h"

struct _XDisplay;
class QSocketNotifier;

// Titles of other applications' top-level windows (X11 only; elsewhere every
// call reports nothing and changes nothing).
class ForeignTitleBar : public Replaceable<ForeignTitleBar>
{
public:
    using WindowId = unsigned long; // 0 = none

    virtual ~ForeignTitleBar();
    // The active window followed up its transient-for chain to the top-level
    // window that has no owner; 0 when there is none.
    virtual WindowId foregroundTopLevel() = 0;
    virtual std::optional<QString> title(WindowId window) = 0;
    virtual bool setTitle(WindowId window, const QString& title) = 0;

    static ForeignTitleBar& instance();
};

// The EWMH properties of the X server's windows, through Xlib. The display is
// opened on first use and kept. Windows of our own process are never reported
// as the foreground window, so our own window never carries the display.
// A window that vanishes between two calls makes the call fail, not the program.
//
// A round trip to the server costs more than the rest of the tick together, so
// what the calls learn is kept and the server's notifications keep it true:
// property changes of the root (the active window) and of the windows asked
// about (titles, owner, process), and their destruction. A call in which
// nothing changed talks to the server not at all, apart from sending a new
// title. Each call first takes in the notifications that have arrived; one the
// server sends while the call runs is seen by the next call. Titles are written
// without waiting for the server: a window that vanished in the meantime makes
// the next call fail instead.
class X11ForeignTitleBar : public ForeignTitleBar
{
public:
    // Uses $DISPLAY, and only while the application itself runs on X11 (xcb):
    // under Wayland or offscreen there are no foreign windows to reach.
    X11ForeignTitleBar();
    // Uses the named display whatever the application runs on.
    explicit X11ForeignTitleBar(const QByteArray& displayName);
    ~X11ForeignTitleBar() override;
    X11ForeignTitleBar(const X11ForeignTitleBar&) = delete;
    X11ForeignTitleBar& operator=(const X11ForeignTitleBar&) = delete;

    WindowId foregroundTopLevel() override;
    std::optional<QString> title(WindowId window) override;
    bool setTitle(WindowId window, const QString& title) override;

private:
    struct State;
    State* state();

    QByteArray m_displayName;
    bool m_useEnvironment = true;
    bool m_tried = false;
    std::unique_ptr<State> m_state;
    // Takes in notifications while no call runs, so they do not pile up at the
    // server between calls; owned by the application object.
    QPointer<QSocketNotifier> m_notifier;
};
