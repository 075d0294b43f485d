#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "config/Options.h"
#include "config/SignalMode.h"
#include "log/LogLine.h"
#include "platform/DateTime.h"
#include "tariff/CallState.h"
#include "tariff/TariffDecision.h"

// What the main window shows of the call: the texts of its labels, the
// countdown's warning colour and the state of the menus that belong to the
// call. The window draws it whole after every step of the meter.
struct CallDisplay
{
    QString zeit = QStringLiteral("00:00:00");  // LblZeit
    QString countDown = QStringLiteral("0:00"); // LblCountDown
    QString einheiten = QStringLiteral("0");    // LblEinheiten
    QString betrag = QStringLiteral("0,00");    // LblBetrag
    QString tarif;                              // LblTarif and its hint: empty until the first call
    QString tarifHint;
    QString zone; // LblZone and its hint
    QString zoneHint;
    bool countDownRed = false;
    // LblTaktomat in red: a call started by hand, or a connection on show.
    bool taktomatRed = false;
};

// One thing the window must do after a step of the meter, in the order given.
struct CallEffect
{
    enum class Kind
    {
        PrepareLogFile,   // create `file` if missing, rebuild the log-file menu, recover
        WriteInterim,     // the closing part as of now replaces the interim file
        WriteOpening,     // the opening part is appended to the log file
        WriteClosing,     // the closing part is appended; then the interim file goes
        AskName,          // the name query; answer with CallMeter::nameAnswered
        PlaySignal,       // `signal`
        RepaintCountdown, // the countdown turned red: on the screen before signal 1 sounds
        TrayIcon,         // `red`: IconRed, else IconBlack
        ToolTip,          // the tray icon's tooltip := `text`
        ShowInTitleBar,   // `text` in front of the foreground window's title
        RestoreTitleBar,
        Close, // the main window closes, which ends the program
    };

    Kind kind;
    Signal signal = Signal::UnitEnd;
    bool red = false;
    QString text;
    // The log writes: the file and the entry as of the moment of the step.
    QString file;
    ClosingInputs entry;

    bool isLogWrite() const
    {
        return kind == Kind::WriteInterim || kind == Kind::WriteOpening || kind == Kind::WriteClosing;
    }
};

using CallEffects = std::vector<CallEffect>;

// The metered call, free of any window: owns the call record and the tariff
// decision of the unit in progress, takes the settings, the menu's choices and
// the clock's "now" at each step, and answers with what the window shows
// (display()) and what must happen next (the returned effects, in order).
//
// The log writes of an entry whose name is being asked for come first: while
// the name query is open, every later log-file effect is held back and handed
// out after the answer, so one entry never runs into another.
class CallMeter
{
public:
    const TCallState& call() const { return m_call; }
    // The record itself, for tests that set up a call's state.
    TCallState& record() { return m_call; }
    const CallDisplay& display() const { return m_display; }
    const TariffDecision& tariff() const { return m_tariff; }
    bool online() const { return m_call.Online; }
    // The tick must ask the connection monitor whether this call goes on.
    bool endsWithConnection() const { return m_call.Online && !m_call.ManualCall; }
    // Counts the calls started in this run, so a step that was interrupted by a
    // nested one knows whether its call is still the one running.
    int callNumber() const { return m_callNumber; }
    // The CityPlus check mark of the popup menu: the user's choice, or for the
    // length of a call what that call is metered with.
    bool cityPlusShown(const Options& options) const;
    // The name query of a finished manual call is open.
    bool askingName() const { return m_pendingEntry.has_value(); }

    // Starts a call if none runs, else stops it.
    CallEffects toggle(const Options& options, TDateTime now);
    // The start/stop button, now `down` (pressed in) or not: a call by hand.
    CallEffects startStopClicked(bool down, const Options& options, TDateTime now);
    // One tick of a running call; nothing while idle (the window polls then).
    CallEffects tick(const Options& options, TDateTime now);
    // The connection of a running connection call is gone: the call stops, and
    // the program closes when the options say so.
    CallEffects connectionGone(const Options& options, TDateTime now);
    // The program ends: a running call is closed in the log, nothing else.
    CallEffects programEnds(const Options& options);
    // The name query's answer: the held-back entry is written with this name
    // (none: without a name), then whatever was held back behind it.
    CallEffects nameAnswered(const std::optional<QString>& name);

    // The connection monitor noticed a connection: the figures start at zero.
    void resetFigures();
    // A connection is listed (true) or the shown one has ended (false).
    void setConnectionShown(bool shown) { m_display.taktomatRed = shown; }

    // --- values kept elsewhere as well ---
    void setCityPlusUsed(int used) { m_call.CityPlusUsed = used; }
    void setCityPlusDate(TDateTime date) { m_call.CityPlusDate = date; }
    void setConnectionName(const QString& name) { m_call.ConnectionName = name; }
    void setLogFileName(const QString& path) { m_call.LogFileName = path; }
    // A log file failed: nothing is logged for the rest of the run.
    void disableLog() { m_call.LogEnabled = false; }

private:
    void startCall(const Options& options, TDateTime now, CallEffects& out);
    void stopCall(const Options& options, CallEffects& out);
    // The closing part goes to the log, after the name query when one is due.
    void closeEntry(const Options& options, CallEffects& out);
    void selectZone(const Options& options);
    void determineTariff(const Options& options, TDateTime now);
    void countUnit(const Options& options);
    // Adds an effect; a log-file effect is held back while a name is being asked for.
    void add(CallEffects& out, CallEffect effect);
    void addLogWrite(CallEffects& out, CallEffect::Kind kind);

    TCallState m_call;
    CallDisplay m_display;
    TariffDecision m_tariff{};
    bool m_cityPlusForCall = false; // the menu's choice or the profile's, for one call
    int m_callNumber = 0;
    std::optional<CallEffect> m_pendingEntry; // the closing part waiting for its name
    std::deque<CallEffect> m_heldBack;
};
