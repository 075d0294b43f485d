// Starting and stopping a call: the call meter decides, the window draws its
// answer and carries out what it asks for.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "config/FrmOptions.h"
#include "platform/Clock.h"
#include "platform/DeferredLineEdit.h"
#include "platform/Formats.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"

namespace {

void setTextColor(QLabel* label, bool red)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(p);
}

} // namespace

void TFrmMain::ToggleCall()
{
    const CallEffects effects = m_meter.toggle(callOptions(), Clock::instance().now());
    drawCall();
    drawCallMenus(Call.ManualCall);
    carryOut(effects);
}

void TFrmMain::BtnStartStopClick(QObject* sender)
{
    if (sender == MnuManuellStarten) BtnStartStop->setChecked(!BtnStartStop->isChecked());
    const bool down = BtnStartStop->isChecked();
    const bool manual = down || Call.ManualCall;
    const CallEffects effects = m_meter.startStopClicked(down, callOptions(), Clock::instance().now());
    // The button is drawn before a name query can open: a connection noticed
    // while it is open takes the button over.
    drawCall();
    drawCallMenus(manual);
    BtnStartStop->setToolTip(down ? QStringLiteral("manuell Stoppen") : QStringLiteral("manuell Starten"));
    MnuManuellStarten->setText(down ? QStringLiteral("Manuell &Stoppen") : QStringLiteral("Manuell &Starten"));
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
    if (d.countDownRed != m_drawn.countDownRed) setTextColor(LblCountDown, d.countDownRed);
    if (d.taktomatRed != m_drawn.taktomatRed) setTextColor(LblTaktomat, d.taktomatRed);
    m_drawn = d;
}

void TFrmMain::drawCallMenus(bool manualCall)
{
    // Zone, special tariffs and log files stay as they are during a call.
    const bool idle = !m_meter.online();
    for (QAction* a : {zoneItem(tzCity), zoneItem(tzRegion50), zoneItem(tzRegion200), MnuService->menuAction(),
                       MnuSonder->menuAction(), MnuLogDateien->menuAction()})
        a->setEnabled(idle);
    MnuCityPlus->setChecked(m_meter.cityPlusShown(m_callOptions));
    if (manualCall && ConnectMenuItem) ConnectMenuItem->setEnabled(idle && m_callOptions.monitorConnections);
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
            TrayIcon1->setIcon(pictures::icon(e.red ? QStringLiteral(":/IconRed.xpm") : QStringLiteral(":/IconBlack.xpm")));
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

const Options& TFrmMain::callOptions()
{
    // What the meter reads of the settings, from where they are held today.
    // The CityPlus item shows the call's choice while a call runs.
    Options& o = m_callOptions;
    o.zone = tzCity;
    for (int z = tzCity; z <= tzTOnline; ++z)
        if (zoneItem(TTariffZone(z))->isChecked()) o.zone = TTariffZone(z);
    o.cityWeekend = MnuCityWeekend->isChecked();
    if (!m_meter.online()) o.cityPlus = MnuCityPlus->isChecked();
    o.bundling = MnuBuendelung->isChecked();
    o.cityPlusUnits = FrmOptions->EdtCPEinheiten->text();
    o.askConnectionName = FrmOptions->ChkRequestName->isChecked();
    o.titleBarDisplay = FrmOptions->ChkWindowDisplay->isChecked();
    o.longTitleFormat = FrmOptions->RadTitleLong->isChecked();
    o.analogLine = FrmOptions->RadAnalog->isChecked();
    o.warnSeconds = FrmOptions->EdtWarnZeit->text();
    o.warnAmount = FrmOptions->EdtSoundTime->text();
    o.warnOnlineTime = FrmOptions->EdtSoundDM->text();
    o.monitorConnections = FrmOptions->ChkAutomatik->isChecked();
    o.closeAfterConnection = FrmOptions->ChkBeenden->isChecked();
    o.connections.clear();
    for (int i = 0; i < FrmOptions->CbxConnections->count(); ++i)
        o.connections.push_back({FrmOptions->CbxConnections->itemText(i),
                                 FrmOptions->CbxConnections->itemData(i).value<TConnectionProfile>()});
    return o;
}

int TFrmMain::cityPlusAllowance() const
{
    // The options admit only 1 to 800; an unreadable text allows nothing.
    return fmt::parseInt(FrmOptions->EdtCPEinheiten->text()).value_or(0);
}
