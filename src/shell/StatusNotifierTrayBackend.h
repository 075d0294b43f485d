#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include "shell/TrayBackend.h"

// One picture of an icon as the StatusNotifierItem protocol hands it over:
// width, height and ARGB32 pixels in network byte order.
struct SniPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using SniPixmapList = QList<SniPixmap>;
// Icon name, pictures, title and text of the item's tooltip.
struct SniToolTip
{
    QString iconName;
    SniPixmapList pixmaps;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t);

class StatusNotifierItemAdaptor;

// The tray icon of KDE Plasma and of GNOME with its AppIndicator extension: a
// StatusNotifierItem on the session bus, registered with the desktop's
// StatusNotifierWatcher. The host draws the icon and the tooltip and calls
// back for clicks; it knows no double-click, so two activations within the
// double-click time make one, with a click for each as a mouse gives them.
class StatusNotifierTrayBackend : public QObject, public TrayBackend
{
    Q_OBJECT

public:
    explicit StatusNotifierTrayBackend(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                       QObject* parent = nullptr);
    ~StatusNotifierTrayBackend() override;

    bool add(const QIcon& icon, const QString& toolTip) override;
    bool modify(const QIcon& icon, const QString& toolTip) override;
    void remove() override;

    // True when a watcher runs on the bus and a host shows its items.
    static bool hostAvailable(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // The item's bus name while it is on show, else empty.
    QString serviceName() const { return m_registered ? m_serviceName : QString(); }

    // What the adaptor reads and is told.
    SniPixmapList iconPixmaps() const { return m_pixmaps; }
    SniToolTip toolTip() const;
    void activate(int x, int y);
    void contextMenu(int x, int y);

private:
    bool show();
    void registerWithWatcher();
    void setPicture(const QIcon& icon);

    QDBusConnection m_bus;
    StatusNotifierItemAdaptor* m_adaptor;
    QString m_serviceName;
    bool m_wanted = false;     // added and not removed since
    bool m_registered = false; // on the bus and told to the watcher
    QIcon m_icon;
    SniPixmapList m_pixmaps;
    QString m_toolTip;
    QElapsedTimer m_lastActivation;
};
