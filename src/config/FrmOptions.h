#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>
#include <QList>
#include <QStringList>

#include "config/ConnectionProfile.h"
#include "config/Options.h"
#include "config/SettingsTable.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "Info/Optionen": created once at start-up and kept, but built only when it is
// first shown. It edits a copy of the settings (edit()). It knows nothing of
// the main window: what must change there at once, while the dialog is open,
// is announced by signals.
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
    QLineEdit* EdtWWW = nullptr;
    QLineEdit* EdtWWW2 = nullptr;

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
    QFrame* PnlSound[5] = {};          // PnlSound1 ... PnlSound4, Panel3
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
    QLineEdit* EdtParameter = nullptr;
    // Shown when no keyring takes the passwords.
    QLabel* LblPasswordStore = nullptr;
    QCheckBox* ChkAutomatik = nullptr;
    QCheckBox* ChkAutoMaxMin = nullptr;
    QCheckBox* ChkBeenden = nullptr;
    QCheckBox* ChkRedial = nullptr;
    QLineEdit* EdtRedial = nullptr;
    QCheckBox* ChkShowError = nullptr;

    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // What the dialog shows beside the settings.
    struct Context
    {
        // Whether the monitoring switch can be used: not when no dial-up entry
        // could be listed at start-up.
        bool monitoringSwitchable = true;
        // The log files a profile may choose, after the popup menu's choice.
        QStringList logFileChoices;
        // Whether the passwords are kept in the settings file (said on the page).
        bool passwordInFile = false;
    };
    // Shows the dialog, modal, filled from a copy of the settings: the edited
    // copy on OK, nullopt on Cancel.
    std::optional<Options> edit(const Options& options, const Context& context);

    // The settings to edit; the controls show them (at once when built, else
    // when first shown).
    void setOptions(const Options& options);
    // The settings as the controls hold them.
    Options options() const;

    // --- reactions, run when the controls are filled and when they change ---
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
    void EdtWWWClick(QLineEdit* field);
    // Range checks of the CityPlus fields; false (after the message) when refused.
    bool EdtCPTagExit();
    bool EdtCPEinheitenExit();

    void accept() override;
    void setVisible(bool visible) override;

    // Makes every control and fills it. Showing the dialog does it; cheap once done.
    void ensureBuilt();
    bool built() const { return PageControl1 != nullptr; }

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
    // ChkWindowDisplay changed state: switched off, the title goes back at once.
    void windowDisplayChanged(bool ticked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The file dialogs' titles and filters. Linux programs carry no extension,
    // so the program dialog lists every file.
    static inline const QString kProgramTitle = QStringLiteral("Programm wählen");
    static inline const QString kProgramFilter = QStringLiteral("Programme (*)");
    static inline const QString kSoundTitle = QStringLiteral("Sounddatei auswählen");
    static inline const QString kSoundFilter = QStringLiteral("Sounddateien (*.wav)");

    void fill();
    void react(const settings::Setting& row);
    void buildInfoTab();
    void buildCommonTab();
    void buildSoundTab();
    void buildConnectionsTab();
    void openLink(const QString& target);
    // The file dialog for a program (the analyzer, a companion); empty when cancelled.
    QString chooseProgram(const QString& initial);
    bool checkRange(QLineEdit* field, int max);
    void connectConnectionsTab();
    TConnectionProfile selectedProfile() const;
    void editSelectedProfile(const std::function<void(TConnectionProfile&)>& edit);
    void editSelectedProgram(const std::function<void(TCompanionProgram&)>& edit);

    Options m_options; // what the controls were filled with
    Context m_context;
    QLineEdit* m_pendingExit = nullptr;   // a CityPlus field just left, checked once events settle
    QList<QWidget*> m_monitoringControls; // follow ChkAutomatik
};
