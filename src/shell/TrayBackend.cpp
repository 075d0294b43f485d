#include "TrayBackend.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "shell/StatusNotifierTrayBackend.h"

std::unique_ptr<TrayBackend> createTrayBackend()
{
    if (StatusNotifierTrayBackend::hostAvailable()) return std::make_unique<StatusNotifierTrayBackend>();
    return std::make_unique<QtTrayBackend>();
}

QtTrayBackend::QtTrayBackend() : m_icon(new QSystemTrayIcon)
{
    QObject::connect(m_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            report(Event::Click);
            break;
        case QSystemTrayIcon::DoubleClick:
            // Qt reports the first click on the press and the second one only as
            // the double-click; the program expects a click for each of them, the
            // double-click in between.
            report(Event::DoubleClick);
            report(Event::Click);
            break;
        case QSystemTrayIcon::Context:
            report(Event::RightClick);
            break;
        default:
            break;
        }
    });
}

QtTrayBackend::~QtTrayBackend()
{
    delete m_icon;
}

bool QtTrayBackend::add(const QIcon& icon, const QString& toolTip)
{
    m_wanted = true;
    return modify(icon, toolTip);
}

bool QtTrayBackend::modify(const QIcon& icon, const QString& toolTip)
{
    // Qt draws the icon anew at every setIcon, and a call changes the tooltip
    // every second: only what changed is handed on.
    if (icon.cacheKey() != m_icon->icon().cacheKey()) m_icon->setIcon(icon);
    if (toolTip != m_icon->toolTip()) m_icon->setToolTip(toolTip);
    // Shown once there is a picture (at start-up it comes just after the add),
    // and even without a tray just now: Qt docks the icon once a tray appears.
    if (m_wanted && !icon.isNull() && !m_icon->isVisible()) showWhenIdle();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayBackend::showWhenIdle()
{
    if (m_showPending) return;
    m_showPending = true;
    // The icon's window is made when the event loop waits with the program's
    // windows on the screen, so at start-up the main window gets there first;
    // a loop that never waits (one that only polls) gets the icon a little later.
    QTimer::singleShot(kIdleFallbackMs, m_icon, [this] { showNow(); });
    waitForIdle();
}

void QtTrayBackend::waitForIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_icon,
        [this] {
            if (!m_showPending) return;
            const QWindowList windows = QGuiApplication::topLevelWindows();
            if (std::any_of(windows.begin(), windows.end(),
                            [](const QWindow* w) { return w->isVisible() && !w->isExposed(); }))
                waitForIdle();
            else
                QTimer::singleShot(0, m_icon, [this] { showNow(); });
        },
        Qt::SingleShotConnection);
}

void QtTrayBackend::showNow()
{
    if (!m_showPending) return;
    m_showPending = false;
    if (m_wanted && !m_icon->icon().isNull() && !m_icon->isVisible()) m_icon->show();
}

void QtTrayBackend::remove()
{
    m_wanted = false;
    m_icon->hide();
}
