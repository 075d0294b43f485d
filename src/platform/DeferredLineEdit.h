#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

class QLineEdit;

// The place of a line edit that is made when it is first needed on screen, and
// the keeper of its text until then. Making a QLineEdit lays out its text, and
// laying out loads fonts: a dialog that is made hidden at start-up and holds
// settings in its fields would pay for that before the main window is mapped.
//
// The field carries the object name, enabled state and size; the line edit
// inside fills it and inherits its font and palette. text() and setText() work
// before and after. Everything else of the line edit is set through configure()
// or, once made, on edit(). A field with an input mask is made when it is read,
// so it reads exactly as the mask makes it.
class DeferredLineEdit : public QWidget
{
    Q_OBJECT
    // As QLineEdit's, so whoever reads or writes a "text" property needs no case for it.
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit DeferredLineEdit(QWidget* parent = nullptr);
    DeferredLineEdit(const QString& text, QWidget* parent);

    QString text() const;
    void setText(const QString& text);
    void setInputMask(const QString& mask);
    // Run on the line edit now if it is made, else as soon as it is.
    void configure(std::function<void(QLineEdit&)> setUp);

    // The line edit, made on the first call.
    QLineEdit* edit();
    bool realised() const { return m_edit != nullptr; }

    // Focus goes to the line edit (which is made for it).
    void setFocus();
    void setFocus(Qt::FocusReason reason);

signals:
    void editingFinished();

protected:
    bool event(QEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QString m_text;
    QString m_mask;
    std::vector<std::function<void(QLineEdit&)>> m_setUp;
};

// Makes the line edits of the fields below the window and keeps their places
// in the tab order: made late, a line edit would otherwise come last.
void realiseFields(QWidget& window);
