#pragma once

#include <QWidget>

class QPlainTextEdit;

// "Abkürzungen": what the letters of the log columns stand for. A tool window
// beside the log viewer that frees itself when closed.
class TFrmAbk : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmAbk(QWidget* owner);

    // The lines the window shows.
    static const QStringList& lines();

private:
    QPlainTextEdit* Memo1 = nullptr;
};
