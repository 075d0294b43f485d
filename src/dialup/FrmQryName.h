#pragma once

#include <optional>

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;

// "Verbindungsname": asks for the name of a call started by hand, offering the
// names given before. The history of up to ten names lives in the "History"
// section of the settings file beside the program.
class TFrmQryName : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HistorySize = 10;

    // Reads the history from the given settings file (FormCreate).
    explicit TFrmQryName(const QString& historyFile, QWidget* parent = nullptr);

    // Shows the query with the name filled in. OK gives the text entered and
    // keeps it in the history; any other way out gives nothing and writes nothing.
    std::optional<QString> query(const QString& name);

    // The names offered, newest first.
    QStringList names() const;

private:
    void FormCreate();
    void FormClose(int result);

    QString m_historyFile;
    QComboBox* CbxName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
};
