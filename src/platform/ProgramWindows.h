#pragma once

#include <memory>

#include <QByteArray>
#include <QPointer>

#include "platform/Replaceable.h"
#include "platform/ShellLauncher.h"

class QTimer;

// Puts the first window of a program just started into the window mode asked
// for, by asking the window manager. Where there is none to ask (Wayland,
// offscreen) nothing happens.
class ProgramWindows : public Replaceable<ProgramWindows>
{
public:
    virtual ~ProgramWindows();
    // Watches for a while for the first top-level window of the process or of
    // a child of it and asks for it to be minimised or maximised. Returns at
    // once; Normal asks for nothing.
    virtual void applyWindowMode(qint64 pid, ShellLauncher::WindowMode mode) = 0;

    static ProgramWindows& instance();
};

// Through Xlib: the window manager's client list is looked at a few times a
// second while a program's window is awaited (one round trip, plus one per
// window not seen before); the window whose _NET_WM_PID is the process (or a
// descendant of it, followed through /proc) is iconified (WM_CHANGE_STATE) or
// maximised (_NET_WM_STATE). A window without _NET_WM_PID is asked of the
// server (X-Resource) for the process that made it. Nothing waits on the server; a window that
// vanishes in between makes no more than an X error, which is swallowed.
class X11ProgramWindows : public ProgramWindows
{
public:
    // Uses $DISPLAY, and only while the application itself runs on X11 (xcb).
    X11ProgramWindows();
    // Uses the named display whatever the application runs on.
    explicit X11ProgramWindows(const QByteArray& displayName);
    ~X11ProgramWindows() override;
    X11ProgramWindows(const X11ProgramWindows&) = delete;
    X11ProgramWindows& operator=(const X11ProgramWindows&) = delete;

    void applyWindowMode(qint64 pid, ShellLauncher::WindowMode mode) override;

    // Programs whose window is still awaited.
    int watchedCount() const;

    // A program whose window has not come by then keeps whatever it gets.
    static constexpr int WatchMs = 10000;
    static constexpr int LookIntervalMs = 100;

private:
    struct State;
    State* state();
    void look();

    QByteArray m_displayName;
    bool m_useEnvironment = true;
    bool m_tried = false;
    std::unique_ptr<State> m_state;
    // Owned by the application object, so it never outlives the event loop.
    QPointer<QTimer> m_timer;
};
