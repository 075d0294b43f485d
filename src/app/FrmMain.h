#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include "app/CallMeter.h"
#include "config/ConnectionProfile.h"
#include "config/Options.h"
#include "config/Signals.h"
#include "dialup/CompanionPrograms.h"
#include "dialup/ConnectionMonitor.h"
#include "shell/TitleBarDisplay.h"
#include "tariff/CallState.h"
#include "tariff/TariffDecision.h"

class IniDocument;
class LogFileList;
class MonitorHost;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
namespace settings {
struct Setting;
}
class TFrmOptions;
class TFrmTarif;
class TTrayIcon;

// How the window is started; tests start it with their own arguments. The
// dial-up service installed when the window is made serves it for its life.
struct FrmMainStart
{
    QStringList arguments; // command-line arguments after the program name
    // How a settings file that cannot be read ends the program; empty: the
    // process ends at once.
    std::function<void()> endProgram;
};

// The main window: the tiny always-on-top panel with the call figures, the
// popup menu and the tray icon. Its definitions are split by concern into
// FrmMain<Concern>.cpp files beside this header; what has state of its own
// lives in a class of its subsystem. Controls and state are private: tests find
// the controls by object name.
class TFrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmMain(const FrmMainStart& start = {});
    ~TFrmMain() override;

    // --- what the other forms may read ---
    const TCallState& callState() const { return Call; }
    // The settings as they hold now.
    const Options& options() const { return m_options; }
    TFrmOptions& optionsDialog() const { return *FrmOptions; }
    TFrmTarif& tariffOverview() const { return *FrmTarif; }
    // Names of the log files, sorted ignoring case; the log viewer lists them.
    const QStringList& logFileNames() const;
    const QString& iniFileName() const { return IniFileName; }
    bool mainHidden() const { return MainHidden; }
    // Whether the window would be shown when the message loop starts.
    bool startsHidden() const { return m_startHidden; }

    // --- start-up and shutdown (FrmMainStartup.cpp) ---
    void FormCreate();
    void FormDestroy();
    void WMUser1(); // the start message: enables the tick

    // --- the call (FrmMainCall.cpp, FrmMainTick.cpp) ---
    void ToggleCall();
    void BtnStartStopClick(QObject* sender);
    void Timer1Timer();
    void ShowInTitleBar(const QString& text);
    void RestoreTitleBar();

    // --- tariff (FrmMainZone.cpp) ---
    void MnuCityZoneClick(QAction* item);
    void MnuMondscheinClick(QAction* item);
    void LblZone2DblClick();

    // --- dial-up (FrmMainDialUp.cpp) ---
    bool CheckConnection();
    // The profile of a dial-up entry (name compared ignoring case); none when the
    // entry is not in the options' list.
    std::optional<TConnectionProfile> findProfile(const QString& entryName) const;
    // The position of that entry in the list (name compared ignoring case); -1 when there is none.
    int connectionIndex(const QString& entryName) const;
    void LoadDialEntries();
    void DialEntry(QAction* sender);
    void HangUp();
    void StartPrograms(int moment); // 0 at dialling, 1 after login
    void TmrHangUpTimer();

    // --- log (FrmMainLog.cpp) ---
    // Writes what the meter composed: the opening part, the closing part or
    // the interim file.
    void WriteLogEntry(const CallEffect& write);
    void PrepareLogFile(); // the active log file
    void PrepareLogFile(const QString& path);
    void LogMenuItemClick(const QString& name);
    void MnuNewLogClick();
    // The name query for a finished manual call; none when cancelled.
    std::optional<QString> queryConnectionName(const QString& name);

    // --- settings and signals (FrmMainSettings.cpp, FrmMainSignal.cpp) ---
    void LoadSettings(bool full);
    void SaveSettings();
    void PlaySignal(Signal signal);

    // --- window behaviour (FrmMainWindow.cpp) ---
    void MnuMinimierenClick();
    void TrayIcon1Click();
    void PnlMainDblClick();
    void MnuTarifbersichtClick();
    void MnuKonfigurierenClick();
    void MnuTaktomatTxtClick();
    void MnuFAQClick();
    void MnuAnalyzerClick();
    void MnuBeendenClick();
    void MnuLogDateiClick();
    void MnuAutoHangClick();
    void ChkAusblendenClick(bool ticked);
    // Dial-up monitoring switched on or off: the "Verbinden" menu follows it.
    void monitoringChanged(bool on);
    // Framing of modal windows: the main window leaves stay-on-top and the tray
    // icon loses its menu while they are open.
    void beginModal(bool formStyle);
    void endModal(bool formStyle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Tests reach the call record and the handlers' state through it.
    friend struct FrmMainTestAccess;
    friend class MonitorHost; // carries out the connection monitor's reactions

    void buildControls();  // FrmMainLayout.cpp
    void buildPopupMenu(); // FrmMainLayout.cpp
    // The eleven zone items in TTariffZone order.
    QAction* zoneItem(TTariffZone zone) const;
    int cityPlusAllowance() const;
    void resetCityPlusIfNewPeriod();
    // The call (FrmMainCall.cpp): what the meter shows is drawn, what it asks
    // for is carried out, in its order.
    void drawCall();
    // After a start or stop; a call by hand also rules the "Verbinden" item.
    void drawCallMenus(bool manualCall);
    void carryOut(const CallEffects& effects);
    // Before a modal window opens from the tick: the tick goes on under it.
    void keepTicking();
    void logFailure(const QString& text); // the log is off for the rest of the run
    void disarmAutoHangUp();
    void setStayOnTop(bool onTop);
    // What follows the read of a row of the settings on screen (FrmMainSettings.cpp).
    void applySetting(const settings::Setting& row);
    void settingsUnreadable();
    // The keyring's passwords of profiles whose file holds none, asked for only
    // once one is needed (a dial, the options dialog), not at every start.
    void readKeyringPasswords();

    // --- state ---
    Options m_options;
    CallMeter m_meter;                       // the call: its record, its tariff, its steps
    const TCallState& Call = m_meter.call(); // read here, changed through the meter
    CallDisplay m_drawn;                     // what the labels show now
    int m_tickDepth = 0;                     // ticks in progress: more than one under a modal window
    QString IniFileName;
    QString StartDialName;
    int LastDialIndex = 0;
    int HangUpMinutes = 0;
    CompanionPrograms m_companions;
    bool MainHidden = false;
    int CityPlusQuota = 400;
    TitleBarDisplay m_titleBar;
    LogFileList* m_logFileList = nullptr;
    bool m_startHidden = false;
    bool m_destroyed = false;
    bool m_dragging = false;
    QPoint m_dragStart;                // the mouse on the screen at the press
    QPoint m_dragOrigin;               // the window at the press
    QPointer<QWindow> m_watchedWindow; // for its exposures
    QStringList m_startArguments;
    DialUpService* m_dialUp = nullptr;
    std::unique_ptr<DialUpService> m_noDialUp;
    ConnectionMonitor m_monitor;
    std::function<void()> m_endProgram;
    bool m_settingsUnreadable = false;
    bool m_keyringPasswordsRead = false; // since the last settings read
    bool m_monitoringSwitchable = true;  // false: no dial-up entry could be listed
    bool m_passwordInFile = false;       // the options dialog says so
    QStringList m_logFileChoices;        // the log files a profile may choose
    bool m_startStopHidden = false;      // the layout without the start/stop button

    // --- controls (objectName = the name) ---
    QWidget* PnlMain = nullptr;
    QToolButton* BtnStartStop = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QFrame* Bevel3 = nullptr;
    QFrame* Bevel4 = nullptr;
    QFrame* Bevel5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LblBetrag = nullptr;
    QLabel* LblEinheiten = nullptr;
    QLabel* LblZeit = nullptr;
    QLabel* LblTarif2 = nullptr;
    QLabel* LblZone2 = nullptr;
    QLabel* LblTarif = nullptr;
    QLabel* LblZone = nullptr;
    QLabel* LblCountDown = nullptr;
    QLabel* LblTaktomat = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TmrHangUp = nullptr;
    TTrayIcon* TrayIcon1 = nullptr;

    QMenu* MnuPopUp = nullptr;
    QAction* MnuManuellStarten = nullptr;
    QAction* MnuAutoHang = nullptr;
    QAction* MnuTarifbersicht = nullptr;
    QMenu* MnuLogDateien = nullptr;
    QAction* MnuAnalyzer = nullptr;
    QAction* MnuNewLog = nullptr;
    QAction* MnuLogDatei = nullptr;
    std::array<QAction*, tzTOnline + 1> m_zoneItems = {}; // MnuCityZone .. MnuTOnline
    QActionGroup* m_zoneGroup = nullptr;
    QMenu* MnuService = nullptr;
    QMenu* MnuSonder = nullptr;
    QAction* MnuCityWeekend = nullptr;
    QAction* MnuCityPlus = nullptr;
    QAction* MnuBuendelung = nullptr;
    QAction* MnuKonfigurieren = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuTaktomatTxt = nullptr;
    QAction* MnuFAQ = nullptr;
    QAction* MnuMinimieren = nullptr;
    QAction* MnuBeenden = nullptr;
    QAction* ConnectMenuItem = nullptr;   // "Verbinden", when dial-up entries exist
    QAction* HangUpMenuItem = nullptr;    // "Verbindung beenden"
    std::vector<QAction*> EntryMenuItems; // the dial command of each entry, in list order

    TFrmOptions* FrmOptions = nullptr;
    TFrmTarif* FrmTarif = nullptr;
};
