// Starting and stopping a call: the call meter decides, the window draws its
// answer and carries out what it asks for.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "platform/Clock.h"
#include "platform/FormStyle.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"

namespace {

// Red, or the system's window text.
void paintRed(QLabel* label, bool red)
{
    forms::setTextColor(label, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
}

} // namespace

void TFrmMain::ToggleCall()
{
    const CallEffects effects = m_meter.toggle(m_options, Clock::instance().now());
    drawCall();
    drawCallMenus(Call.ManualCall);
    carryOut(effects);
}

void TFrmMain::BtnStartStopClick(QObject* sender)
{
    if (sender == MnuManuellStarten) BtnStartStop->setChecked(!BtnStartStop->isChecked());
    const bool down = BtnStartStop->isChecked();
    const bool manual = down || Call.ManualCall;
    const CallEffects effects = m_meter.startStopClicked(down, m_options, Clock::instance().now());
    // The button is drawn before a name query can open: a connection noticed
    // while it is open takes the button over.
    drawCall();
    drawCallMenus(manual);
    BtnStartStop->setToolTip(down ? QStringLiteral("manuell Stoppen") : QStringLiteral("manuell Starten"));
    MnuManuellStarten->setText(down ? QStringLiteral("Manuell &Stoppen")
                                    : QStringLiteral("Manuell &Starten"));
    carryOut(effects);
}

void TFrmMain::drawCall()
{
    const CallDisplay& d = m_meter.display();
    // Only what changed: the tick draws every second for hours.
    if (d.zeit != m_drawn.zeit) LblZeit->setText(d.zeit);
    if (d.countDown != m_drawn.countDown) LblCountDown->setText(d.countDown);
    if (d.einheiten != m_drawn.einheiten) LblEinheiten->setText(d.einheiten);
    if (d.betrag != m_drawn.betrag) LblBetrag->setText(d.betrag);
    if (d.tarif != m_drawn.tarif) LblTarif->setText(d.tarif);
    if (d.tarifHint != m_drawn.tarifHint) LblTarif->setToolTip(d.tarifHint);
    if (d.zone != m_drawn.zone) LblZone->setText(d.zone);
    if (d.zoneHint != m_drawn.zoneHint) LblZone->setToolTip(d.zoneHint);
    if (d.countDownRed != m_drawn.countDownRed) paintRed(LblCountDown, d.countDownRed);
    if (d.taktomatRed != m_drawn.taktomatRed) paintRed(LblTaktomat, d.taktomatRed);
    m_drawn = d;
}

void TFrmMain::drawCallMenus(bool manualCall)
{
    // Zone, special tariffs and log files stay as they are during a call.
    const bool idle = !m_meter.online();
    for (QAction* a : {zoneItem(tzCity), zoneItem(tzRegion50), zoneItem(tzRegion200),
                       MnuService->menuAction(), MnuSonder->menuAction(), MnuLogDateien->menuAction()})
        a->setEnabled(idle);
    MnuCityPlus->setChecked(m_meter.cityPlusShown(m_options));
    if (manualCall && ConnectMenuItem) ConnectMenuItem->setEnabled(idle && m_options.monitorConnections);
}

void TFrmMain::carryOut(const CallEffects& effects)
{
    for (const CallEffect& e : effects) {
        switch (e.kind) {
        case CallEffect::Kind::PrepareLogFile:
            PrepareLogFile(e.file);
            break;
        case CallEffect::Kind::WriteInterim:
        case CallEffect::Kind::WriteOpening:
        case CallEffect::Kind::WriteClosing:
            // A failure of an earlier write switches the log off at once.
            if (Call.LogEnabled) WriteLogEntry(e);
            break;
        case CallEffect::Kind::AskName: {
            // A log file that cannot be appended to means no name query.
            std::optional<QString> name;
            if (!QFileInfo::exists(e.file))
                logFailure(QStringLiteral("Fehler beim Schreiben der Logdatei!"));
            else
                name = queryConnectionName(e.text);
            carryOut(m_meter.nameAnswered(name));
            break;
        }
        case CallEffect::Kind::PlaySignal:
            PlaySignal(e.signal);
            break;
        case CallEffect::Kind::RepaintCountdown:
            LblCountDown->repaint();
            break;
        case CallEffect::Kind::TrayIcon:
            TrayIcon1->setIcon(
                pictures::icon(e.red ? QStringLiteral(":/IconRed.xpm") : QStringLiteral(":/IconBlack.xpm")));
            break;
        case CallEffect::Kind::ToolTip:
            TrayIcon1->setToolTip(e.text);
            break;
        case CallEffect::Kind::ShowInTitleBar:
            ShowInTitleBar(e.text);
            break;
        case CallEffect::Kind::RestoreTitleBar:
            RestoreTitleBar();
            break;
        case CallEffect::Kind::Close:
            close();
            break;
        }
    }
}

void TFrmMain::keepTicking()
{
    // Qt never runs a timer's slot again while it is still running, and a modal
    // window opened from the tick runs inside it: a fresh start of the timer
    // lets it fire in the modal window's loop, as the call needs.
    if (m_tickDepth > 0) Timer1->start();
}

int TFrmMain::cityPlusAllowance() const
{
    return m_options.cityPlusAllowance();
}
