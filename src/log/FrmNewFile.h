#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Neue Logdatei erstellen": asks for the name of a new log file. Only letters A
// to Z, a to z and digits get into the name, so it can carry no extension, blank
// or path.
class TFrmNewFile : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmNewFile(QWidget* parent = nullptr);

    QString name() const;

    // True for the characters a name may hold.
    static bool isNameChar(QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Discards a typed character that may not stand in a name by setting it to
    // the null character; backspace passes.
    static void EdtNameKeyPress(QChar& key);

    QLabel* m_label = nullptr;
    QLineEdit* EdtName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
};
