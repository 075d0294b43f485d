#include "CallMeter.h"

#include "log/LogFiles.h"
#include "platform/AppPaths.h"
#include "platform/Formats.h"
#include "tariff/CallCharges.h"

namespace {

CallEffect effect(CallEffect::Kind kind)
{
    CallEffect e;
    e.kind = kind;
    return e;
}

CallEffect signalEffect(Signal signal)
{
    CallEffect e = effect(CallEffect::Kind::PlaySignal);
    e.signal = signal;
    return e;
}

} // namespace

bool CallMeter::cityPlusShown(const Options& options) const
{
    return m_call.Online ? m_cityPlusForCall : options.cityPlus;
}

void CallMeter::add(CallEffects& out, CallEffect e)
{
    const bool logFile = e.isLogWrite() || e.kind == CallEffect::Kind::PrepareLogFile;
    if (logFile && m_pendingEntry)
        m_heldBack.push_back(std::move(e));
    else
        out.push_back(std::move(e));
}

void CallMeter::addLogWrite(CallEffects& out, CallEffect::Kind kind)
{
    CallEffect e = effect(kind);
    e.file = m_call.LogFileName;
    e.entry = {m_call.StartTime,
               m_display.zeit,
               m_display.zone,
               m_display.tarif,
               m_call.Units + m_call.CityPlusUnits,
               m_display.betrag,
               m_call.ConnectionName};
    add(out, std::move(e));
}

CallEffects CallMeter::toggle(const Options& options, TDateTime now)
{
    CallEffects out;
    m_call.Online = !m_call.Online;
    if (m_call.Online)
        startCall(options, now, out);
    else
        stopCall(options, out);
    if (m_call.LogEnabled) {
        if (m_call.Online)
            addLogWrite(out, CallEffect::Kind::WriteOpening);
        else
            closeEntry(options, out);
    }
    if (!m_call.Online) {
        m_call.ConnectionName.clear();
        m_call.LogFileName = m_call.MenuLogFileName;
        CallEffect prepare = effect(CallEffect::Kind::PrepareLogFile);
        prepare.file = m_call.LogFileName;
        add(out, std::move(prepare));
    }
    return out;
}

void CallMeter::startCall(const Options& options, TDateTime now, CallEffects& out)
{
    ++m_callNumber;
    m_call.CityPlusAtStart = options.cityPlus;
    m_cityPlusForCall = options.cityPlus;
    m_call.UnitsPerStep = options.bundling ? 2 : 1;
    m_call.MenuLogFileName = m_call.LogFileName;
    m_call.AmountSignalDone = false;
    m_call.StartTime = now;
    if (!m_call.ManualCall) {
        if (m_call.ConnectionName.isEmpty()) m_call.ConnectionName = m_call.LastConnectionName;
        if (const ConnectionEntry* e = options.connection(m_call.ConnectionName)) {
            m_call.StartTime -= double(e->profile.LeadTime * OneSecond);
            // An empty choice would name the hidden file ".LOG" that no list shows.
            const QString& choice = e->profile.LogFile;
            if (choice != profile::MenuChoice && !choice.trimmed().isEmpty()) {
                m_call.LogFileName = logFilePath(apppaths::programFolder(), e->profile.LogFile);
                CallEffect prepare = effect(CallEffect::Kind::PrepareLogFile);
                prepare.file = m_call.LogFileName;
                add(out, std::move(prepare));
            }
        }
    }
    m_call.UnitEnd = 0;
    m_call.Units = m_call.CityPlusUnits = m_call.DiscountUnits = m_call.OnlineMinutes = 0;
    // The shown online time would still be the last call's; the interim file
    // written below and a line closed before the first tick take this one's.
    m_call.Elapsed = now - m_call.StartTime;
    m_display.zeit = fmt::hhmmss(m_call.Elapsed);
    selectZone(options);
    determineTariff(options, now);
    countUnit(options);
    // T-Online: the first minute has started too. Shown at once, so that the
    // interim file and a call stopped before its first tick carry this call's
    // amount, not the last one's.
    if (m_call.Zone != tzTOnline)
        m_display.betrag = fmt::amount(static_cast<float>(m_call.Units * UnitPrice));
    else
        m_display.betrag = fmt::amount(charges::chargeOnlineMinutes(m_call));
    m_display.einheiten = QString::number(m_call.Units + m_call.CityPlusUnits);
    CallEffect icon = effect(CallEffect::Kind::TrayIcon);
    icon.red = true;
    out.push_back(icon);
    if (m_call.LogEnabled) addLogWrite(out, CallEffect::Kind::WriteInterim);
}

void CallMeter::stopCall(const Options& options, CallEffects& out)
{
    m_call.LastConnectionName = m_call.ConnectionName;
    out.push_back(effect(CallEffect::Kind::TrayIcon));
    CallEffect tip = effect(CallEffect::Kind::ToolTip);
    tip.text = QStringLiteral("Taktomat Pro");
    out.push_back(tip);
    if (options.titleBarDisplay) out.push_back(effect(CallEffect::Kind::RestoreTitleBar));
    // A CityPlus choice of the profile lasts for this call only.
    m_cityPlusForCall = m_call.CityPlusAtStart;
}

void CallMeter::closeEntry(const Options& options, CallEffects& out)
{
    const bool askName = m_call.ManualCall && options.askConnectionName && !m_pendingEntry;
    if (!askName) {
        addLogWrite(out, CallEffect::Kind::WriteClosing);
        return;
    }
    // The figures are those of the moment the call stopped, whatever the
    // window shows by the time the name is given.
    CallEffects entry;
    addLogWrite(entry, CallEffect::Kind::WriteClosing);
    m_pendingEntry = entry.front();
    CallEffect ask = effect(CallEffect::Kind::AskName);
    ask.text = m_call.ConnectionName;
    ask.file = m_call.LogFileName;
    out.push_back(ask);
}

CallEffects CallMeter::nameAnswered(const std::optional<QString>& name)
{
    CallEffects out;
    if (!m_pendingEntry) return out;
    CallEffect entry = *m_pendingEntry;
    m_pendingEntry.reset();
    entry.entry.connectionName = name.value_or(QString());
    out.push_back(entry);
    for (CallEffect& e : m_heldBack)
        out.push_back(std::move(e));
    m_heldBack.clear();
    return out;
}

CallEffects CallMeter::startStopClicked(bool down, const Options& options, TDateTime now)
{
    if (down) m_call.ManualCall = true;
    // Shown before anything of the stop is carried out: a name query may open,
    // and a connection noticed meanwhile paints the title red itself.
    m_display.taktomatRed = down;
    CallEffects out = toggle(options, now);
    if (!down) m_call.ManualCall = false;
    return out;
}

CallEffects CallMeter::connectionGone(const Options& options, TDateTime now)
{
    CallEffects out = toggle(options, now);
    if (options.closeAfterConnection) out.push_back(effect(CallEffect::Kind::Close));
    return out;
}

CallEffects CallMeter::programEnds(const Options& options)
{
    // A name query cut short by the end keeps the name it was opened with.
    CallEffects out;
    if (m_pendingEntry) out = nameAnswered(m_pendingEntry->entry.connectionName);
    if (!m_call.Online) return out;
    m_call.Online = false;
    // The other application keeps running: it must not keep our figures.
    if (options.titleBarDisplay) out.push_back(effect(CallEffect::Kind::RestoreTitleBar));
    if (m_call.LogEnabled) closeEntry(options, out);
    return out;
}

void CallMeter::resetFigures()
{
    m_display.betrag = QStringLiteral("0,00");
    m_display.einheiten = QStringLiteral("0");
    m_display.zeit = QStringLiteral("00:00:00");
    m_display.countDown = QStringLiteral("0:00");
}

void CallMeter::selectZone(const Options& options)
{
    m_call.Zone = options.zone;
    if (const ConnectionEntry* e = options.connection(m_call.ConnectionName)) {
        if (const std::optional<tariff::ProfileTariff> t =
                tariff::zoneFromProfileChoice(e->profile.TariffChoice)) {
            m_call.Zone = t->zone;
            if (t->cityPlus) m_cityPlusForCall = true;
        }
    }
    m_display.zone = tariff::zoneLetter(m_call.Zone);
    m_display.zoneHint = tariff::zoneHint(m_call.Zone);
}

void CallMeter::determineTariff(const Options& options, TDateTime now)
{
    m_tariff = decideTariff({m_call.Zone, now, options.cityWeekend, m_cityPlusForCall,
                             options.cityPlusAllowance(), m_call.CityPlusUsed});
    m_display.tarif = m_tariff.caption;
    m_display.tarifHint = m_tariff.hint;
    m_call.UnitLength = m_tariff.unitLength;
    m_call.UnitEnd += m_call.UnitLength;
}

void CallMeter::countUnit(const Options& options)
{
    charges::countUnit(m_call, m_tariff.cityPlusUnit, options.cityPlusAllowance());
}

CallEffects CallMeter::tick(const Options& options, TDateTime now)
{
    CallEffects out;
    if (!m_call.Online) return out;

    m_call.Elapsed = now - m_call.StartTime;
    m_display.zeit = fmt::hhmmss(m_call.Elapsed);

    double countdown = 0;
    // The zone the call is metered in, which a profile may have chosen, not the menu's.
    const bool unlimited = m_call.Zone == tzWU82;
    if (unlimited) {
        m_display.countDown = QStringLiteral("ewig");
    } else {
        countdown = charges::countdownValue(m_call);
        m_display.countDown = charges::countdownText(countdown);
        const bool step = m_display.countDown == QLatin1String("0:00");
        float amount = 0;
        if (step) {
            determineTariff(options, now);
            charges::countTenPlus(m_call);
            countUnit(options);
            m_display.einheiten = QString::number(m_call.Units + m_call.CityPlusUnits);
            amount = charges::unitAmount(m_call, options.analogLine);
            if (m_call.Zone != tzTOnline) m_display.betrag = fmt::amount(amount);
            countdown = charges::countdownAfterStep(m_call);
            m_display.countDown = charges::countdownText(countdown);
        }
        if (m_call.Zone == tzTOnline) m_display.betrag = fmt::amount(charges::chargeOnlineMinutes(m_call));
        // The interim file takes the figures after the minute charge, as the
        // window shows them.
        if (step) {
            if (m_call.LogEnabled) addLogWrite(out, CallEffect::Kind::WriteInterim);
            if (!m_call.AmountSignalDone && charges::amountSignalDue(amount, options.warnAmount)) {
                m_call.AmountSignalDone = true;
                out.push_back(signalEffect(Signal::Amount));
            }
        }
        if (m_display.zeit == options.warnOnlineTime) out.push_back(signalEffect(Signal::OnlineTime));
    }

    CallEffect tip = effect(CallEffect::Kind::ToolTip);
    tip.text = charges::displayText(options.longTitleFormat, m_display.einheiten, m_display.betrag,
                                    m_display.zeit, m_display.countDown);
    out.push_back(tip);
    if (options.titleBarDisplay) {
        CallEffect title = effect(CallEffect::Kind::ShowInTitleBar);
        title.text = tip.text;
        out.push_back(title);
    }

    // With "ewig" there is no countdown to warn about; the colour stays as it is.
    if (!unlimited) {
        const int warnSeconds = fmt::parseInt(options.warnSeconds).value_or(-1);
        if (!charges::inWarningTime(countdown, warnSeconds)) {
            m_display.countDownRed = false;
        } else if (!m_display.countDownRed) {
            m_display.countDownRed = true;
            out.push_back(effect(CallEffect::Kind::RepaintCountdown));
            out.push_back(signalEffect(Signal::UnitEnd));
        }
    }
    return out;
}
