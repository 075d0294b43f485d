#pragma once

#include <optional>

#include <QLineEdit>

// A line edit that keeps its text to itself until it is first shown (or
// focused, typed into, clicked). A QLineEdit lays out any text it is given at
// once, and laying out loads fonts: a dialog that is made hidden at start-up
// and holds settings would pay for that before the main window is on the
// screen.
//
// text(), setText(), clear() and setInputMask() hide QLineEdit's own: use them,
// through this type they see the kept text. Through a plain QLineEdit pointer
// the widget is empty until it is realised (a text other than "" written that
// way does replace the kept one). A field with an input mask is realised when it
// is read, so it reads as the mask makes it.
class DeferredLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DeferredLineEdit(QWidget* parent = nullptr);
    DeferredLineEdit(const QString& text, QWidget* parent);

    QString text() const;
    void setText(const QString& text);
    void clear();
    void setInputMask(const QString& mask);

    // Gives the widget its kept text; nothing happens once it has it.
    void realise();
    bool realised() const { return !m_kept.has_value(); }

protected:
    bool event(QEvent* event) override;

private:
    std::optional<QString> m_kept;
    QString m_keptMask;
};
