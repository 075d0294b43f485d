// The one-second tick: online time, countdown, unit steps, cost and signals.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/CallCharges.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "platform/FormStyle.h"
#include "shell/TrayIcon.h"

namespace {

using forms::setTextColor;

QColor windowText()
{
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

void TFrmMain::Timer1Timer()
{
    if (!Call.Online) {
        if (m_options.monitorConnections && CheckConnection()) ToggleCall();
        return;
    }

    Call.Elapsed = Clock::instance().now() - Call.StartTime;
    LblZeit->setText(fmt::hhmmss(Call.Elapsed));

    double countdown = 0;
    // The zone the call is metered in, which a profile may have chosen, not
    // the menu's.
    const bool unlimited = Call.Zone == tzWU82;
    if (unlimited) {
        LblCountDown->setText(QStringLiteral("ewig"));
    } else {
        countdown = charges::countdownValue(Call);
        LblCountDown->setText(charges::countdownText(countdown));
        bool stepped = false;
        float amount = 0;
        if (LblCountDown->text() == QLatin1String("0:00")) {
            stepped = true;
            DetermineTariff();
            charges::countTenPlus(Call);
            charges::countUnit(Call, LblTarif->text() == QLatin1String("P"), cityPlusAllowance());
            LblEinheiten->setText(QString::number(Call.Units + Call.CityPlusUnits));
            amount = charges::unitAmount(Call, m_options.analogLine);
            if (Call.Zone != tzTOnline) LblBetrag->setText(fmt::amount(amount));
            countdown = charges::countdownAfterStep(Call);
            LblCountDown->setText(charges::countdownText(countdown));
        }
        if (Call.Zone == tzTOnline) LblBetrag->setText(fmt::amount(charges::chargeOnlineMinutes(Call)));
        // The interim file takes the figures after the minute charge, as the
        // window shows them.
        if (stepped) {
            if (Call.LogEnabled) WriteLogEntry(false);
            if (!Call.AmountSignalDone && charges::amountSignalDue(amount, m_options.warnAmount)) {
                Call.AmountSignalDone = true;
                PlaySignal(Signal::Amount);
            }
        }
        if (LblZeit->text() == m_options.warnOnlineTime) PlaySignal(Signal::OnlineTime);
    }

    const QString text = charges::displayText(m_options.longTitleFormat, LblEinheiten->text(),
                                              LblBetrag->text(), LblZeit->text(), LblCountDown->text());
    TrayIcon1->setToolTip(text);
    if (m_options.titleBarDisplay) ShowInTitleBar(TrayIcon1->toolTip());

    // With "ewig" there is no countdown to warn about; the colour stays as it is.
    if (!unlimited) {
        const bool red = LblCountDown->palette().color(QPalette::WindowText) == QColor(Qt::red);
        const int warnSeconds = fmt::parseInt(m_options.warnSeconds).value_or(-1);
        if (!charges::inWarningTime(countdown, warnSeconds)) {
            setTextColor(LblCountDown, windowText());
        } else if (!red) {
            setTextColor(LblCountDown, Qt::red);
            LblCountDown->repaint();
            PlaySignal(Signal::UnitEnd);
        }
    }

    if (!Call.ManualCall && !CheckConnection()) {
        ToggleCall();
        if (m_options.closeAfterConnection) close();
    }
}

void TFrmMain::ShowInTitleBar(const QString& text)
{
    m_titleBar.show(text);
}

void TFrmMain::RestoreTitleBar()
{
    m_titleBar.restore();
}
