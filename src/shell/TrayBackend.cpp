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
            report(Event::DoubleClick);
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
    m_icon->setIcon(icon);
    m_icon->setToolTip(toolTip);
    // Shown even without a tray just now: Qt puts the icon there once one appears.
    m_icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayBackend::modify(const QIcon& icon, const QString& toolTip)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(toolTip);
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayBackend::remove()
{
    m_icon->hide();
}
