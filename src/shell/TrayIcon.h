#pragma once

#include <memory>

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "shell/TrayBackend.h"

class QMenu;

// The program's icon in the desktop's notification area, with a tooltip, the
// clicks on it and an optional popup menu on the right click.
class TTrayIcon : public QObject
{
    Q_OBJECT

public:
    // The tooltip is cut to this many characters.
    static constexpr int MaxToolTip = 62;

    // backend: nullptr for the desktop's notification area; a given backend is
    // not owned and must outlive the component.
    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    void setActive(bool active);
    bool active() const { return m_active; }
    void setIcon(const QIcon& icon);
    const QIcon& icon() const { return m_icon; }
    void setToolTip(const QString& text);
    QString toolTip() const { return m_toolTip; }
    // Not owned; nullptr detaches. A menu that is deleted detaches itself.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

signals:
    void clicked();
    void doubleClicked();
    // Cursor position in screen coordinates.
    void rightClicked(QPoint position);

private:
    bool add();
    bool modify();
    void remove();
    void onEvent(TrayBackend::Event event);
    void rightClick();

    std::unique_ptr<TrayBackend> m_ownBackend;
    TrayBackend* m_backend;
    QIcon m_icon;
    QString m_toolTip;
    bool m_active = false;
    QPointer<QMenu> m_popupMenu;
};
