#include "TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent), m_backend(TrayBackend::replacement())
{
    if (!m_backend) {
        m_ownBackend = createTrayBackend();
        m_backend = m_ownBackend.get();
    }
    m_backend->setListener([this](TrayBackend::Event event) { onEvent(event); });
}

TTrayIcon::~TTrayIcon()
{
    if (m_active) remove();
    m_backend->setListener({});
}

void TTrayIcon::setActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    if (active)
        add();
    else
        remove();
}

void TTrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    modify();
}

void TTrayIcon::setToolTip(const QString& text)
{
    int length = qMin(int(text.size()), MaxToolTip);
    // Never leave half a surrogate pair at the end.
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate()) --length;
    m_toolTip = text.left(length);
    modify();
}

void TTrayIcon::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

QMenu* TTrayIcon::popupMenu() const
{
    return m_popupMenu.data();
}

bool TTrayIcon::add()
{
    const bool accepted = m_backend->add(m_icon, m_toolTip);
    // Added before the picture and tooltip were set (as during start-up): hand
    // them over again once the event loop runs.
    if (m_toolTip.isEmpty()) QTimer::singleShot(0, this, [this] { setToolTip(m_toolTip); });
    return accepted;
}

bool TTrayIcon::modify()
{
    if (!m_active) return true;
    return m_backend->modify(m_icon, m_toolTip);
}

void TTrayIcon::remove()
{
    m_backend->remove();
}

void TTrayIcon::onEvent(TrayBackend::Event event)
{
    switch (event) {
    case TrayBackend::Event::Click:
        emit clicked();
        break;
    case TrayBackend::Event::DoubleClick:
        emit doubleClicked();
        break;
    case TrayBackend::Event::RightClick:
        rightClick();
        break;
    }
}

void TTrayIcon::rightClick()
{
    const QPoint position = m_backend->eventPosition().value_or(QCursor::pos());
    // A Qt popup grabs the mouse and closes on a click elsewhere by itself, so
    // our window need not be made the foreground window first.
    if (m_popupMenu) m_popupMenu->popup(position);
    emit rightClicked(position);
}
