#pragma once

#include <functional>

#include <QIcon>
#include <QString>

#include "platform/Replaceable.h"

class QSystemTrayIcon;

// The desktop side of the tray icon: shows, changes and removes the one icon,
// and reports the mouse actions on it. Each tray icon makes its own real
// backend unless a replacement is installed.
class TrayBackend : public Replaceable<TrayBackend>
{
public:
    enum class Event
    {
        Click,
        DoubleClick,
        RightClick
    };
    using Listener = std::function<void(Event)>;

    virtual ~TrayBackend() = default;
    // True when the desktop took the icon.
    virtual bool add(const QIcon& icon, const QString& toolTip) = 0;
    virtual bool modify(const QIcon& icon, const QString& toolTip) = 0;
    virtual void remove() = 0;

    // The component listens here; an empty listener stops the reports.
    void setListener(Listener listener) { m_listener = std::move(listener); }

protected:
    void report(Event event)
    {
        if (m_listener) m_listener(event);
    }

private:
    Listener m_listener;
};

// QSystemTrayIcon. Its own context menu stays unset: the component pops the
// popup menu up itself, after the right click has been reported.
class QtTrayBackend : public TrayBackend
{
public:
    QtTrayBackend();
    ~QtTrayBackend() override;
    QtTrayBackend(const QtTrayBackend&) = delete;
    QtTrayBackend& operator=(const QtTrayBackend&) = delete;

    bool add(const QIcon& icon, const QString& toolTip) override;
    bool modify(const QIcon& icon, const QString& toolTip) override;
    void remove() override;

    // For tests that click on the real icon.
    QSystemTrayIcon* systemTrayIcon() const { return m_icon; }

private:
    static constexpr int kIdleFallbackMs = 100;
    void showWhenIdle();
    void waitForIdle();
    void showNow();

    QSystemTrayIcon* m_icon;
    bool m_wanted = false;      // added and not removed since
    bool m_showPending = false; // to be shown when the event loop is idle
};
