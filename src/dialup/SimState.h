#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The simulated dial-up service's phone book and connection table, as kept in
// its state file. The file is UTF-8 text with CR LF (LF alone is read too):
//
//   taktomat-dialsim 1
//   next<TAB>HANDLE
//   entry<TAB>NAME<TAB>DELAY<TAB>CODE
//   connection<TAB>HANDLE<TAB>NAME<TAB>STATE<TAB>ERROR<TAB>DUE<TAB>USER
//
// An entry's DELAY (seconds, "." as decimal point) is how long a dial takes
// before it connects, or fails with CODE when CODE is not 0. STATE is
// "dialling" or "connected"; ERROR the error code of the attempt (0 or 600: no
// error). DUE is the moment, in milliseconds since 1970 UTC, at which a dial
// started by the program or by "dial" settles; 0 when the connection is driven
// by hand. USER is the login the program dialled with; a password is never kept.
// Lines are kept in this order: entries in phone-book order, connections in
// listing order. Anything else in the file makes it damaged.
struct SimEntry
{
    QString name;
    qint64 delayMs = 3000;
    quint32 failCode = 0;

    // When a dial started now settles; never 0, which marks a connection driven by hand.
    qint64 dueAfter(qint64 nowMs) const { return nowMs + delayMs > 0 ? nowMs + delayMs : 1; }
};

struct SimConnection
{
    quint64 handle = 0;
    QString entryName;
    bool connected = false;
    quint32 error = 0;
    qint64 dueMs = 0;
    QString userName;
};

struct SimState
{
    quint64 nextHandle = 1;
    std::vector<SimEntry> entries;
    std::vector<SimConnection> connections;

    const SimEntry* entry(const QString& name) const;
    SimConnection* connection(const QString& entryName);

    // Applies the scripted outcome of every connection whose DUE has passed:
    // connected, or still dialling with the entry's failure code.
    void settle(qint64 nowMs);

    // A handle for a new connection, below nextHandle as the file requires: the
    // next one, or once the counter stands at its maximum, the smallest free one.
    quint64 takeHandle();

    // Lists a new dialling connection of the entry that settles after the
    // entry's delay; its handle.
    quint64 startDial(const SimEntry& entry, const QString& userName, qint64 nowMs);
};

// "T-Online" and "Uni Regio" connect after 3 s; "Besetzt" is always busy.
SimState demoSimState();

// A name that fits in a line of the file.
bool isValidSimEntryName(const QString& name);

// nullopt for a damaged file, with a German reason in *error.
std::optional<SimState> parseSimState(const QByteArray& data, QString* error);
QByteArray formatSimState(const SimState& state);
