#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "platform/Replaceable.h"

class QWidget;
class QDialog;

// Message boxes, the input dialog, file dialogs and our own modal forms go
// through here, so tests can preset answers and read what was said.
// Every message box has a single OK button unless stated otherwise; its caption
// is the application title.
class Dialogs : public Replaceable<Dialogs>
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Error
    };

    virtual ~Dialogs();

    virtual void message(QWidget* parent, Icon icon, const QString& text) = 0;
    // Yes/No box ("Ja", "Nein"); true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // Text input dialog; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // File dialog that requires an existing file; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& initial) = 0;
    // File dialog for a file to write; empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& initial) = 0;
    // Runs one of our own modal forms and returns its result (QDialog::Accepted, ...).
    virtual int exec(QDialog& dialog) = 0;

    static Dialogs& instance();
};

// The real dialogs on screen.
class ScreenDialogs : public Dialogs
{
public:
    void message(QWidget* parent, Icon icon, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initial) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initial) override;
    int exec(QDialog& dialog) override;
};
