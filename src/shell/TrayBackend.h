#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QIcon>
#include <QPoint>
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
    // Where on the screen the event being reported happened, when the desktop
    // says so; otherwise the mouse pointer tells.
    std::optional<QPoint> eventPosition() const { return m_position; }

protected:
    void report(Event event, std::optional<QPoint> position = std::nullopt)
    {
        m_position = position;
        if (m_listener) m_listener(event);
        m_position.reset();
    }

private:
    Listener m_listener;
    std::optional<QPoint> m_position;
};

// The notification area the desktop has: a StatusNotifier host where one runs,
// else Qt's tray icon (XEmbed), which also waits for a tray that comes later.
std::unique_ptr<TrayBackend> createTrayBackend();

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
