#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/CallState.h"
#include "dialup/ConnectionProfile.h"
#include "platform/ForeignTitleBar.h"
#include "shell/SingleInstance.h"
#include "tariff/TariffDecision.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TFrmOptions;
class TFrmTarif;
class TTrayIcon;
class TrayBackend;

// How the program is started; tests start it without the single-instance exit
// and with their own arguments.
struct FrmMainStart
{
    QStringList arguments;       // command-line arguments after the program name
    bool exitIfRunning = true;   // end the process when another copy holds the lock
    TrayBackend* tray = nullptr; // nullptr: the desktop's notification area
};

// The main window: the tiny always-on-top panel with the call figures, the
// popup menu and the tray icon. Its definitions are split by subsystem into
// FrmMain<Concern>.cpp files in the subsystem folders.
class TFrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmMain(const FrmMainStart& start = {});
    ~TFrmMain() override;

    // --- state shared by the subsystems ---
    TCallState Call;
    QStringList LogFileList;                // names of the log files, sorted ignoring case
    std::vector<QAction*> LogFileMenuItems; // the radio item of each LogFileList entry
    QString IniFileName;
    QString StartDialName;
    int LastDialIndex = 0;
    bool MainHidden = false;
    ForeignTitleBar::WindowId TitleWindow = 0;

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
    QAction* MnuCityZone = nullptr;
    QAction* MnuRegion50Zone = nullptr;
    QAction* MnuRegion200Zone = nullptr;
    QMenu* MnuService = nullptr;
    QAction* MnuWU82 = nullptr;
    QAction* MnuWU83 = nullptr;
    QAction* MnuWU85 = nullptr;
    QAction* MnuWU91 = nullptr;
    QAction* MnuWU94 = nullptr;
    QAction* MnuWU97 = nullptr;
    QAction* MnuWU98 = nullptr;
    QAction* MnuTOnline = nullptr;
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
    QAction* ConnectMenuItem = nullptr; // "Verbinden", when dial-up entries exist
    QAction* HangUpMenuItem = nullptr;  // "Verbindung beenden"

    TFrmOptions* FrmOptions = nullptr;
    TFrmTarif* FrmTarif = nullptr;

    // The eleven zone items in TTariffZone order.
    QAction* zoneItem(TTariffZone zone) const;
    // Whether the window would be shown when the message loop starts.
    bool startsHidden() const { return m_startHidden; }

    // --- start-up and shutdown (app/FrmMainStartup.cpp) ---
    void FormCreate();
    void FormDestroy();
    void WMUser1(); // the start message: enables the tick

    // --- the call (app/FrmMainCall.cpp, app/FrmMainTick.cpp) ---
    void ToggleCall();
    void BtnStartStopClick(QObject* sender);
    void Timer1Timer();
    void ShowInTitleBar(const QString& text);
    void RestoreTitleBar();

    // --- tariff (tariff/FrmMainZone.cpp) ---
    void DetermineTariff();
    void SelectZone();
    void MnuCityZoneClick(QAction* item);
    void MnuMondscheinClick(QAction* item);
    void LblZone2DblClick();

    // --- dial-up (dialup/FrmMainDialUp.cpp) ---
    bool CheckConnection();
    // The profile of a dial-up entry (name compared ignoring case); none when the
    // entry is not in the options' list.
    std::optional<TConnectionProfile> findProfile(const QString& entryName) const;
    void LoadDialEntries();
    void DialEntry(QAction* sender);

    // --- log (log/FrmMainLog.cpp) ---
    void WriteLogEntry(bool toLog);
    void PrepareLogFile();
    void LogMenuItemClick(QAction* item);
    void MnuNewLogClick();
    void queryConnectionName();

    // --- settings and signals (config/FrmMainSettings.cpp, config/FrmMainSignal.cpp) ---
    void LoadSettings(bool full);
    void SaveSettings();
    void PlaySignal(int signal);
    int CityPlusQuota = 400;

    // --- window behaviour (shell/FrmMainWindow.cpp) ---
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
    // Framing of modal windows: the main window leaves stay-on-top and the tray
    // icon loses its menu while they are open.
    void beginModal(bool formStyle);
    void endModal(bool formStyle);
    void setStayOnTop(bool onTop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();  // shell/FrmMainLayout.cpp
    void buildPopupMenu(); // shell/FrmMainLayout.cpp
    void installSignalHandlers();
    int cityPlusAllowance() const;
    void resetCityPlusIfNewPeriod();

    std::optional<TSingleInstance> m_singleInstance;
    QStringList m_startArguments;
    bool m_startHidden = false;
    bool m_destroyed = false;
    bool m_dragging = false;
    QPoint m_dragStart;
    QActionGroup* m_zoneGroup = nullptr;
    std::unique_ptr<QObject> m_signalNotifier;
};
