#include "DeferredLineEdit.h"

#include <utility>

#include <QEvent>

DeferredLineEdit::DeferredLineEdit(QWidget* parent) : DeferredLineEdit(QString(), parent) {}

DeferredLineEdit::DeferredLineEdit(const QString& text, QWidget* parent) : QLineEdit(parent), m_kept(text)
{
    // Only a writer that passed this type by changes the widget's text early.
    connect(this, &QLineEdit::textChanged, this, [this] { m_kept.reset(); });
}

QString DeferredLineEdit::text() const
{
    if (m_kept && !m_keptMask.isEmpty()) const_cast<DeferredLineEdit*>(this)->realise();
    return m_kept ? *m_kept : QLineEdit::text();
}

void DeferredLineEdit::setText(const QString& text)
{
    if (m_kept)
        m_kept = text;
    else
        QLineEdit::setText(text);
}

void DeferredLineEdit::clear()
{
    setText(QString());
}

void DeferredLineEdit::setInputMask(const QString& mask)
{
    if (m_kept)
        m_keptMask = mask;
    else
        QLineEdit::setInputMask(mask);
}

void DeferredLineEdit::realise()
{
    if (!m_kept) return;
    const QString text = *std::exchange(m_kept, std::nullopt);
    if (!m_keptMask.isEmpty()) QLineEdit::setInputMask(std::exchange(m_keptMask, QString()));
    QLineEdit::setText(text);
}

bool DeferredLineEdit::event(QEvent* event)
{
    // Not on Polish: showing a window polishes its hidden dialogs too.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::Drop:
        realise();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}
