#pragma once

#include <QFont>
#include <QWidget>

class QPlainTextEdit;

// "Abkürzungen": what the letters of the log columns stand for. A tool window
// beside the log viewer that frees itself when closed.
class TFrmAbk : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmAbk(QWidget* owner);

    // Client area.
    static constexpr int Width = 207;
    static constexpr int Height = 233;

    // The lines the window shows.
    static const QStringList& lines();

    // The memo's font: Courier at the largest size that shows every line whole.
    static QFont fittingFont(int frameWidth);

private:
    QPlainTextEdit* Memo1 = nullptr;
};
