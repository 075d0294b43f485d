// Start-up and shutdown of the main window.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPixmap>
#include <QTimer>

#include "app/StartupRules.h"
#include "config/FrmOptions.h"
#include "dialup/DialUpServiceFactory.h"
#include "log/LogFileList.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"
#include "tariff/BillingPeriod.h"
#include "tariff/FrmTarif.h"

TFrmMain::TFrmMain(const FrmMainStart& start)
    // A tool window keeps no taskbar button, so nothing needs hiding when it shows.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Q_INIT_RESOURCE(resources);
    m_dialUp = DialUpService::replacement();
    if (!m_dialUp) {
        m_noDialUp = std::make_unique<UnavailableDialUpService>();
        m_dialUp = m_noDialUp.get();
    }
    buildControls();
    buildPopupMenu();
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/taktomat.xpm")));
    TrayIcon1->setActive(true);
    TrayIcon1->setToolTip(QStringLiteral("Taktomat"));
    TrayIcon1->setPopupMenu(MnuPopUp);
    connect(TrayIcon1, &TTrayIcon::clicked, this, &TFrmMain::TrayIcon1Click);
    connect(TrayIcon1, &TTrayIcon::doubleClicked, this, &TFrmMain::MnuMinimierenClick);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
    setWindowIcon(pictures::icon(QStringLiteral(":/taktomat.xpm")));
    move(336, 338);

    m_startArguments = start.arguments;
    m_endProgram = start.endProgram;
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    FormDestroy();
}

void TFrmMain::FormCreate()
{
    // 1. The fixed formats live in fmt::; nothing to switch here.
    // 2. No taskbar button: the window is a tool window (see showEvent).
    // 3. The holiday tables end with 1999.
    if (Clock::instance().today() > datetime::encodeDate(1999, 12, 31))
        Dialogs::instance().message(
            this, Dialogs::Icon::Warning,
            QStringLiteral("Ab 1.1.2000 werden Feiertage nicht mehr automatisch erkannt.\n"
                           "Sie benötigen eine neue Programmversion."));
    // 4. The options and tariff overview windows live as long as the main window.
    FrmOptions = new TFrmOptions(this);
    FrmTarif = new TFrmTarif(this);
    // What the options dialog changes on the main window while it is open.
    connect(FrmOptions, &TFrmOptions::ausblendenChanged, this, &TFrmMain::ChkAusblendenClick);
    connect(FrmOptions, &TFrmOptions::automatikChanged, this, &TFrmMain::monitoringChanged);
    // Switching the title display off gives the foreign window its title back at once.
    connect(FrmOptions, &TFrmOptions::windowDisplayChanged, this, [this](bool on) {
        if (!on) RestoreTitleBar();
    });
    // 5. and 6. File names and the command line.
    const startup::CommandLine cmd = startup::parseCommandLine(m_startArguments, apppaths::programPath());
    m_meter.setLogFileName(cmd.logFileName);
    IniFileName = cmd.iniFileName;
    StartDialName = cmd.startDialName;
    // 7. to 11.
    LoadDialEntries();
    LoadSettings(true);
    resetCityPlusIfNewPeriod();
    PrepareLogFile();
    // 12. Start as a tray icon only.
    if (m_options.startMinimized) {
        m_startHidden = true;
        MnuMinimierenClick();
    }
    // 14. The info page's links take the program's hand cursor when the dialog is built.
    // 15. Dial the entry named on the command line.
    if (!StartDialName.isEmpty()) {
        LastDialIndex = connectionIndex(StartDialName);
        if (LastDialIndex >= 0) DialEntry(nullptr);
    }
    // 16. The tick starts only after all of the above.
    WMUser1();
}

void TFrmMain::WMUser1()
{
    Timer1->start();
}

void TFrmMain::resetCityPlusIfNewPeriod()
{
    const std::optional<int> billingDay = fmt::parseInt(m_options.cityPlusStartDay);
    const QDate saved = datetime::toQDate(Call.CityPlusDate);
    const QDate today = datetime::toQDate(Clock::instance().today());
    if (billingDay && startup::billingPeriodOver(saved, *billingDay, today)) m_meter.setCityPlusUsed(0);
}

void TFrmMain::FormDestroy()
{
    if (m_destroyed) return;
    m_destroyed = true;
    Timer1->stop();
    if (FrmOptions) SaveSettings();
    carryOut(m_meter.programEnds(m_options));
    m_logFileList->clear();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    FormDestroy();
    event->accept();
    QApplication::quit();
}
