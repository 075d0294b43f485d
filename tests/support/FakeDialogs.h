#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "platform/Dialogs.h"

// Records what the program says and answers its questions from queues the test
// fills; installs itself in place of the program-wide dialogs for its lifetime.
// An empty queue answers like a user who cancels: No, nothing entered, no file.
class FakeDialogs : public Dialogs
{
public:
    struct Message
    {
        Icon icon;
        QString text;
    };
    struct Input
    {
        QString caption;
        QString prompt;
        QString initial;
    };
    struct FileRequest
    {
        QString title;
        QString filter;
        QString initial;
    };

    FakeDialogs() {}
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    void message(QWidget*, Icon icon, const QString& text) override { messages.push_back({icon, text}); }
    bool confirm(QWidget*, const QString& text) override
    {
        confirmations.push_back(text);
        return take(confirmAnswers, false);
    }
    std::optional<QString> inputText(QWidget*, const QString& caption, const QString& prompt,
                                     const QString& initial) override
    {
        inputs.push_back({caption, prompt, initial});
        return take(inputAnswers, std::optional<QString>());
    }
    QString openFile(QWidget*, const QString& title, const QString& filter, const QString& initial) override
    {
        fileRequests.push_back({title, filter, initial});
        return take(fileAnswers, QString());
    }
    QString saveFile(QWidget*, const QString& title, const QString& filter, const QString& initial) override
    {
        saveRequests.push_back({title, filter, initial});
        return take(saveAnswers, QString());
    }
    // The hook may fill the dialog's controls; without one the dialog is rejected.
    int exec(QDialog& dialog) override
    {
        executed.push_back(dialog.objectName());
        return onExec ? onExec(dialog) : int(QDialog::Rejected);
    }

    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers; // nullopt = cancel
    std::deque<QString> fileAnswers;                 // empty = cancel
    std::deque<QString> saveAnswers;                 // empty = cancel
    std::function<int(QDialog&)> onExec;

    std::vector<Message> messages;
    std::vector<QString> confirmations;
    std::vector<Input> inputs;
    std::vector<FileRequest> fileRequests;
    std::vector<FileRequest> saveRequests;
    std::vector<QString> executed; // object names of the dialogs run

private:
    template <typename T> static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) return fallback;
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
