#pragma once

#include <functional>
#include <vector>

#include <QCursor>
#include <QDialog>
#include <QList>

#include "config/Signals.h"
#include "config/ConnectionProfile.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class DeferredLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "Info/Optionen": created once at start-up and kept; its controls are the
// program's live settings, read by everyone at the moment of use. Its text
// fields hold their texts themselves and make their line edits only when the
// dialog is first shown (see DeferredLineEdit). It knows nothing of the main
// window: what changes there is announced by signals.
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

    // "&Info": links to the help texts
    DeferredLineEdit* EdtWWW = nullptr;
    DeferredLineEdit* EdtWWW2 = nullptr;

    // "&Allgemein"
    QCheckBox* ChkImmerVorne = nullptr;
    QCheckBox* ChkMinimiert = nullptr;
    QCheckBox* ChkAusblenden = nullptr;
    QCheckBox* ChkRequestName = nullptr;
    QCheckBox* ChkWindowDisplay = nullptr;
    QRadioButton* RadTitleShort = nullptr;
    QRadioButton* RadTitleLong = nullptr;
    DeferredLineEdit* EdtCPTag = nullptr;
    DeferredLineEdit* EdtCPEinheiten = nullptr;
    QRadioButton* RadAnalog = nullptr;
    QRadioButton* RadISDN = nullptr;
    DeferredLineEdit* EdtAnalyzer = nullptr;
    QToolButton* BtnAnalyzer = nullptr;
    DeferredLineEdit* EdtGridHeight = nullptr;

    // "&Signale": index 0 is signal 1 ... index 4 signal 5
    DeferredLineEdit* EdtWarnZeit = nullptr;
    DeferredLineEdit* EdtSoundTime = nullptr; // amount
    DeferredLineEdit* EdtSoundDM = nullptr;   // online time
    QFrame* PnlSound[5] = {};                 // PnlSound1 ... PnlSound4, Panel3
    QComboBox* CbxSound[5] = {};
    DeferredLineEdit* EdtSoundFile[5] = {};
    QToolButton* BtnSound[5] = {};
    QToolButton* BtnPlay[5] = {};

    // "&DFÜ-Netzwerk-Verbindungen"
    QComboBox* CbxConnections = nullptr;
    DeferredLineEdit* EdtUserId = nullptr;
    DeferredLineEdit* EdtPassword = nullptr;
    QComboBox* CbxTarif = nullptr;
    DeferredLineEdit* EdtVorlaufZeit = nullptr;
    QComboBox* CbxLogdatei = nullptr;
    QListWidget* LbxPrograms = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnDelete = nullptr;
    QLabel* LblZeitpunkt = nullptr;
    QRadioButton* RadDial = nullptr;
    QRadioButton* RadConnected = nullptr;
    QLabel* LblRadConnected = nullptr;
    QLabel* LblWindow = nullptr;
    QRadioButton* RadWindowNormal = nullptr;
    QRadioButton* RadWindowMin = nullptr;
    QRadioButton* RadWindowMax = nullptr;
    QCheckBox* ChkCloseApps = nullptr;
    QLabel* LblParameter = nullptr;
    DeferredLineEdit* EdtParameter = nullptr;
    // Shown when no keyring takes the passwords.
    QLabel* LblPasswordStore = nullptr;
    QCheckBox* ChkAutomatik = nullptr;
    QCheckBox* ChkAutoMaxMin = nullptr;
    QCheckBox* ChkBeenden = nullptr;
    QCheckBox* ChkRedial = nullptr;
    DeferredLineEdit* EdtRedial = nullptr;
    QCheckBox* ChkShowError = nullptr;

    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The hand over the info page's links: the program's own cursor, set at start-up.
    QCursor LinkCursor;

    // Sounds signal 1 ... 5 as its mode and file field say; the beep stands in
    // for a file that cannot be played. Nothing is shown.
    void playSignal(Signal signal);

    // --- reactions, also run by the settings reader ---
    void ChkWindowDisplayClick();
    // Dial-up monitoring switched on or off: its controls here follow it.
    void ChkAutomatikClick();
    void ChkRedialClick();
    // CbxSound1Change ... CbxSound5Change: the file controls of a signal are
    // usable exactly in mode "Sounddatei abspielen".
    void CbxSoundChange(Signal signal);

    // --- handlers ---
    void BtnAnalyzerClick();
    void BtnSoundClick(Signal signal); // BtnSoundClick, BtnSound2Click ... BtnSound5Click
    void BtnPlayClick(Signal signal);  // BtnPlayClick, BtnPlay2Click ... BtnPlay5Click
    void EdtWWWClick(DeferredLineEdit* field);
    // Range checks of the CityPlus fields; false (after the message) when refused.
    bool EdtCPTagExit();
    bool EdtCPEinheitenExit();

    void accept() override;
    void setVisible(bool visible) override;

    // Makes the parts that only matter on screen: texts, pictures, layouts.
    // Showing the dialog does it; cheap once done.
    void ensureBuilt();

    // --- the dial-up page's profiles (FrmOptionsConnections.cpp) ---
    void FormShow();
    void CbxConnectionsChange();
    void EdtUserIdExit();
    void EdtPasswordExit();
    void CbxTarifExit();
    void EdtVorlaufZeitExit();
    void CbxLogdateiExit();
    void LbxProgramsClick();
    void BtnAddClick();
    void BtnDeleteClick();
    void RadDialClick();
    void RadWindowNormalClick();
    void ChkCloseAppsClick();
    void EdtParameterExit();
    int GetStartMoment() const;
    int GetWindowMode() const;
    void SetStartMoment(int moment);
    void SetWindowMode(int mode);
    void EnableProgramDetails(bool on);

signals:
    // ChkAusblenden changed state: the main window re-lays itself.
    void ausblendenChanged(bool ticked);
    // ChkAutomatik changed state: the "Verbinden" menu follows it.
    void automatikChanged(bool ticked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildInfoTab();
    void buildCommonTab();
    void buildSoundTab();
    void buildConnectionsTab();
    void openLink(const QString& target);
    bool checkRange(DeferredLineEdit* field, int max);
    void connectConnectionsTab();
    TConnectionProfile selectedProfile() const;
    void editSelectedProfile(const std::function<void(TConnectionProfile&)>& edit);
    void editSelectedProgram(const std::function<void(TCompanionProgram&)>& edit);

    DeferredLineEdit* m_pendingExit = nullptr;    // a CityPlus field just left, checked once events settle
    QList<QWidget*> m_monitoringControls;         // follow ChkAutomatik
    QLabel* m_analyzerIcon = nullptr;             // pictured at the first showing
    std::vector<std::function<void()>> m_unbuilt; // run by ensureBuilt()
};
