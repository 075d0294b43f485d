#pragma once

#include <QString>

#include "config/SignalMode.h"
#include "dialup/DialUpService.h"

// The connection monitor's flags, all false at start.
struct TMonitorState
{
    bool ConnectionSeen = false; // the watched connection was noticed since the last end or failure
    bool LoggedIn = false;       // it reached the connected state and the login actions ran
    bool EndSignalDue = false;   // a login took place: the end signal is due when it ends
    bool Redialing = false;      // a redial follows a failure: companion programs stay as they are
};

// One poll of the dial-up service per tick: notices the first listed connection,
// its login, its failure and its end, and turns them into the program's
// reactions, which the host carries out. The first listed connection is the
// watched one; further ones are not looked at.
class ConnectionMonitor
{
public:
    // What the monitor asks of the program, in the order it asks.
    class Host
    {
    public:
        virtual ~Host() = default;
        // --- the options of the moment ---
        virtual bool showErrorOption() const = 0;  // "Fehlermeldungen anzeigen"
        virtual bool redialOption() const = 0;     // "Wahlwiederholung"
        virtual bool autoMaxMinOption() const = 0; // "Fenster automatisch wiederherstellen und minimieren"
        // --- the window of the moment ---
        virtual bool mainHidden() const = 0;
        // The start/stop button takes clicks: true until the first poll that lists a connection.
        virtual bool startStopEnabled() const = 0;
        // A connection or a manual call is being shown (the title in red).
        virtual bool connectionShown() const = 0;
        virtual bool manualCall() const = 0;
        // --- reactions ---
        virtual void hangUp() = 0;
        virtual void startPrograms(int moment) = 0; // 0 at dialling, 1 after login
        virtual void playSignal(Signal signal) = 0;
        virtual void showError(const QString& text) = 0;
        // The redial dialog with the error text: true to dial again (at once or
        // when the countdown has run out), false when given up.
        virtual bool askRedial(const QString& text) = 0;
        virtual void dialAgain() = 0; // the last dialled entry once more
        // The watched connection's entry name becomes the call's connection name.
        virtual void setConnectionName(const QString& entryName) = 0;
        // The connection was noticed: "Verbinde...", red icon, counters reset.
        virtual void showConnecting() = 0;
        virtual void showLoggedIn() = 0;
        virtual void toggleHidden() = 0; // restore a hidden window, hide a shown one
        // A connection is listed: the window shows it and the menu offers the hang-up.
        virtual void showConnectionListed() = 0;
        // The shown connection has ended: the window and menu return to idle.
        virtual void showConnectionEnded() = 0;
    };

    // True while the watched connection is logged in (connected, and noticed on
    // an earlier poll).
    bool poll(DialUpService& service, Host& host);

    TMonitorState& state() { return m_state; }
    const TMonitorState& state() const { return m_state; }

private:
    TMonitorState m_state;
};
