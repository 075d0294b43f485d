#include "TrayBackend.h"

#include <QSystemTrayIcon>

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
    m_icon->setIcon(icon);
    m_icon->setToolTip(toolTip);
    // Shown once there is a picture (at start-up it comes just after the add),
    // and even without a tray just now: Qt docks the icon once a tray appears.
    if (m_wanted && !icon.isNull() && !m_icon->isVisible()) m_icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayBackend::remove()
{
    m_wanted = false;
    m_icon->hide();
}
