/*
 * Presents the tray icon on D-Bus. The adaptor holds no picture or text itself: property reads
 * fetch the current values from the backend, and the host's calls are passed on to it. The backend
 * in turn emits the change signals declared here, upon which a host reads the properties again.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>

#include "shell/StatusNotifierTrayBackend.h"

// The org.kde.StatusNotifierItem interface of the tray icon, as the desktop's
// host reads and calls it.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(SniPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(SniPixmapList OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(SniPixmapList AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierTrayBackend* backend);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("taktomat"); }
    QString title() const { return QStringLiteral("Taktomat Pro"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString noName() const { return {}; }
    // Already converted when the icon was set, so a host may read this often at little cost.
    SniPixmapList iconPixmap() const { return m_backend->iconPixmaps(); }
    SniPixmapList noPixmap() const { return {}; }
    SniToolTip toolTip() const { return m_backend->toolTip(); }
    // The host calls ContextMenu on a right click: the program pops up its own menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

public slots:
    // Qt exports public slots under their C++ names, so renaming one changes the D-Bus interface.
    // The coordinates come from the host.
    void Activate(int x, int y) { m_backend->activate(x, y); }
    void ContextMenu(int x, int y) { m_backend->contextMenu(x, y); }
    // The middle button and the wheel mean nothing to the icon.
    void SecondaryActivate(int, int) {}
    void Scroll(int, const QString&) {}

signals:
    // These carry no new value, except NewStatus. The backend must store its change before it
    // emits one, or a host reads the old state.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    // Not owned: the backend is the parent and deletes the adaptor.
    StatusNotifierTrayBackend* m_backend;
};
