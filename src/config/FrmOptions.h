#pragma once

#include <QCursor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "Info/Optionen": created once at start-up and kept; its controls are the
// program's live settings, read by everyone at the moment of use.
class TFrmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmOptions(QWidget* parent);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabInfo = nullptr;
    QWidget* TabCommon = nullptr;
    QWidget* TabSound = nullptr;
    QWidget* TabConnections = nullptr;

    // "&Allgemein"
    QCheckBox* ChkImmerVorne = nullptr;
    QCheckBox* ChkMinimiert = nullptr;
    QCheckBox* ChkAusblenden = nullptr;
    QCheckBox* ChkRequestName = nullptr;
    QCheckBox* ChkWindowDisplay = nullptr;
    QRadioButton* RadTitleShort = nullptr;
    QRadioButton* RadTitleLong = nullptr;
    QLineEdit* EdtCPTag = nullptr;
    QLineEdit* EdtCPEinheiten = nullptr;
    QRadioButton* RadAnalog = nullptr;
    QRadioButton* RadISDN = nullptr;
    QLineEdit* EdtAnalyzer = nullptr;
    QToolButton* BtnAnalyzer = nullptr;
    QLineEdit* EdtGridHeight = nullptr;

    // "&Signale": index 0 is signal 1 ... index 4 signal 5
    QLineEdit* EdtWarnZeit = nullptr;
    QLineEdit* EdtSoundTime = nullptr; // amount
    QLineEdit* EdtSoundDM = nullptr;   // online time
    QComboBox* CbxSound[5] = {};
    QLineEdit* EdtSoundFile[5] = {};
    QToolButton* BtnSound[5] = {};
    QToolButton* BtnPlay[5] = {};

    // "&DFÜ-Netzwerk-Verbindungen"
    QComboBox* CbxConnections = nullptr;
    QLineEdit* EdtUserId = nullptr;
    QLineEdit* EdtPassword = nullptr;
    QComboBox* CbxTarif = nullptr;
    QLineEdit* EdtVorlaufZeit = nullptr;
    QComboBox* CbxLogdatei = nullptr;
    QListWidget* LbxPrograms = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnDelete = nullptr;
    QCheckBox* ChkAutomatik = nullptr;
    QCheckBox* ChkAutoMaxMin = nullptr;
    QCheckBox* ChkBeenden = nullptr;
    QCheckBox* ChkRedial = nullptr;
    QLineEdit* EdtRedial = nullptr;
    QCheckBox* ChkShowError = nullptr;

    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The hand over the info page's links: the program's own cursor, set at start-up.
    QCursor LinkCursor;

    void ChkWindowDisplayClick();

signals:
    // ChkAusblenden changed state: the main window re-lays itself.
    void ausblendenChanged(bool ticked);

private:
    void buildCommonTab();
    void buildSoundTab();
    void buildConnectionsTab();
};
