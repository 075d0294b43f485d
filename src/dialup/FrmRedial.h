#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// "Fehler": shown after a failed dial-up attempt while redial is on. It counts
// down from the redial interval and closes with Accepted at 0 or with
// "&Sofort wählen" (dial again), with Rejected on "&Abbrechen".
class TFrmRedial : public QDialog
{
    Q_OBJECT

public:
    // interval: the text of the redial interval in seconds; 0 counts as 1.
    TFrmRedial(const QString& interval, QWidget* parent);

    int SecondsLeft = 1;

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LblInfo = nullptr;
    QLabel* Img = nullptr;
    QPushButton* BtnRedial = nullptr;
    QPushButton* BtnCancel = nullptr;
    QTimer* TmrRedial = nullptr;

    void TmrRedialTimer();

protected:
    void showEvent(QShowEvent* event) override;
};
