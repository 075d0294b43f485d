// Starting and stopping a call.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "app/CallCharges.h"
#include "log/LogFiles.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"

void TFrmMain::ToggleCall()
{
    Call.Online = !Call.Online;
    if (Call.Online) {
        Call.CityPlusAtStart = MnuCityPlus->isChecked();
        Call.UnitsPerStep = MnuBuendelung->isChecked() ? 2 : 1;
        Call.MenuLogFileName = Call.LogFileName;
        Call.AmountSignalDone = false;
        Call.StartTime = Clock::instance().now();
        if (!Call.ManualCall) {
            if (Call.ConnectionName.isEmpty()) Call.ConnectionName = Call.LastConnectionName;
            if (const std::optional<TConnectionProfile> p = findProfile(Call.ConnectionName)) {
                Call.StartTime -= double(p->LeadTime * OneSecond);
                if (p->LogFile != profile::MenuChoice) {
                    Call.LogFileName = logFilePath(apppaths::programFolder(), p->LogFile);
                    PrepareLogFile();
                }
            }
        }
        Call.UnitEnd = 0;
        Call.Units = Call.CityPlusUnits = Call.DiscountUnits = Call.OnlineMinutes = 0;
        // The shown online time still belongs to the last call; the interim
        // file written below and a line closed before the first tick take it.
        Call.Elapsed = Clock::instance().now() - Call.StartTime;
        LblZeit->setText(fmt::hhmmss(Call.Elapsed));
        SelectZone();
        DetermineTariff();
        charges::countUnit(Call, LblTarif->text() == QLatin1String("P"), cityPlusAllowance());
        // T-Online: the first minute has started, too. Shown at once, so that the
        // interim file and a call stopped before its first tick carry this call's
        // amount, not the last one's.
        if (Call.Zone != tzTOnline)
            LblBetrag->setText(fmt::amount(static_cast<float>(Call.Units * UnitPrice)));
        else
            LblBetrag->setText(fmt::amount(charges::chargeOnlineMinutes(Call)));
        LblEinheiten->setText(QString::number(Call.Units + Call.CityPlusUnits));
        TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/IconRed.xpm")));
        if (Call.LogEnabled) WriteLogEntry(false);
    } else {
        Call.LastConnectionName = Call.ConnectionName;
        TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/IconBlack.xpm")));
        TrayIcon1->setToolTip(QStringLiteral("Taktomat Pro"));
        if (m_options.titleBarDisplay) RestoreTitleBar();
        MnuCityPlus->setChecked(Call.CityPlusAtStart);
    }
    if (Call.LogEnabled) WriteLogEntry(true);
    if (!Call.Online) {
        Call.ConnectionName.clear();
        Call.LogFileName = Call.MenuLogFileName;
        PrepareLogFile();
    }
    const bool idle = !Call.Online;
    for (QAction* a : {zoneItem(tzCity), zoneItem(tzRegion50), zoneItem(tzRegion200),
                       MnuService->menuAction(), MnuSonder->menuAction(), MnuLogDateien->menuAction()})
        a->setEnabled(idle);
    if (Call.ManualCall && ConnectMenuItem) ConnectMenuItem->setEnabled(idle && m_options.monitorConnections);
}

void TFrmMain::BtnStartStopClick(QObject* sender)
{
    if (sender == MnuManuellStarten) BtnStartStop->setChecked(!BtnStartStop->isChecked());
    const bool down = BtnStartStop->isChecked();
    if (down) Call.ManualCall = true;
    ToggleCall();
    QPalette p = LblTaktomat->palette();
    if (down) {
        BtnStartStop->setToolTip(QStringLiteral("manuell Stoppen"));
        MnuManuellStarten->setText(QStringLiteral("Manuell &Stoppen"));
        p.setColor(QPalette::WindowText, Qt::red);
    } else {
        BtnStartStop->setToolTip(QStringLiteral("manuell Starten"));
        MnuManuellStarten->setText(QStringLiteral("Manuell &Starten"));
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        Call.ManualCall = false;
    }
    LblTaktomat->setPalette(p);
}

int TFrmMain::cityPlusAllowance() const
{
    return m_options.cityPlusAllowance();
}
