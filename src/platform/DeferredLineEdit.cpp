/*
 * Keeps a field's text, mask and set-up functions in plain members until edit() builds the real
 * QLineEdit and hands them over. A show event, a focus request or reading a masked field leads
 * there; afterwards the accessors forward to the line edit. realiseFields() does this for a whole
 * window and then restores the tab order.
 */
#include "DeferredLineEdit.h"

#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

DeferredLineEdit::DeferredLineEdit(QWidget* parent) : DeferredLineEdit(QString(), parent) {}

DeferredLineEdit::DeferredLineEdit(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    // Sized in layouts as the line edit would be.
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

QString DeferredLineEdit::text() const
{
    // Only the line edit can apply the mask: with "99.99", an empty text reads as ".".
    if (!m_edit && !m_mask.isEmpty()) return const_cast<DeferredLineEdit*>(this)->edit()->text();
    return m_edit ? m_edit->text() : m_text;
}

void DeferredLineEdit::setText(const QString& text)
{
    if (m_edit)
        m_edit->setText(text);
    else
        m_text = text;
}

void DeferredLineEdit::setInputMask(const QString& mask)
{
    if (m_edit)
        m_edit->setInputMask(mask);
    else
        m_mask = mask;
}

void DeferredLineEdit::configure(std::function<void(QLineEdit&)> setUp)
{
    if (m_edit)
        setUp(*m_edit);
    else
        m_setUp.push_back(std::move(setUp));
}

QLineEdit* DeferredLineEdit::edit()
{
    if (m_edit) return m_edit;
    auto* edit = new QLineEdit(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    // The mask comes before the text so that it filters it; the set-up functions run last and find
    // both in place.
    if (!m_mask.isEmpty()) edit->setInputMask(std::exchange(m_mask, QString()));
    edit->setText(std::exchange(m_text, QString()));
    for (const auto& setUp : std::exchange(m_setUp, {}))
        setUp(*edit);
    connect(edit, &QLineEdit::editingFinished, this, &DeferredLineEdit::editingFinished);
    m_edit = edit;
    // Qt does not show a child added to an already visible parent by itself.
    if (isVisible()) edit->show();
    return m_edit;
}

void DeferredLineEdit::setFocus()
{
    edit()->setFocus();
}

void DeferredLineEdit::setFocus(Qt::FocusReason reason)
{
    edit()->setFocus(reason);
}

bool DeferredLineEdit::event(QEvent* event)
{
    if (event->type() == QEvent::Show) edit();
    return QWidget::event(event);
}

void realiseFields(QWidget& window)
{
    const QList<DeferredLineEdit*> fields = window.findChildren<DeferredLineEdit*>();
    if (fields.isEmpty()) return;
    // The tab stops in the order of the focus chain, each field standing in for
    // its line edit, before any line edit is made.
    std::vector<QWidget*> stops;
    // The focus chain is a ring, so the walk ends back at the window.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if (auto* field = qobject_cast<DeferredLineEdit*>(w))
            stops.push_back(field);
        else if (w->focusPolicy() & Qt::TabFocus && !qobject_cast<DeferredLineEdit*>(w->parentWidget()))
            stops.push_back(w);
    }
    // Replaced in place, so [A, field, B] becomes [A, line edit, B] and the pairs below link A to
    // it and it to B.
    for (QWidget*& stop : stops)
        if (auto* field = qobject_cast<DeferredLineEdit*>(stop)) stop = field->edit();
    for (size_t i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}
