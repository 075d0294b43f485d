/*
 * Parses, formats and advances the simulated phone book and its connection table. parseSimState()
 * turns file text into a SimState or rejects the whole file at the first bad line, and
 * formatSimState() writes the same line layout. In between, startDial() adds a dialling connection
 * with a due time, which settle() later turns into connected or into the entry's error. The parser
 * enforces what the lookups and handle numbering rely on: unique entry names and handles, at most
 * one connection per entry, and handles below nextHandle.
 */
#include "dialup/SimState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QList>

#include "dialup/DialUpErrors.h"

namespace {
const QByteArray kMagic = "taktomat-dialsim 1";

bool parseUInt(const QByteArray& s, quint64* out)
{
    // toULongLong() would also accept a sign or surrounding blanks, hence the digit test. Its ok
    // flag then catches overflow: 18446744073709551616 is all digits but one too large.
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    *out = s.toULongLong(&ok);
    return ok;
}

bool parseCode(const QByteArray& s, quint32* out)
{
    quint64 v = 0;
    if (!parseUInt(s, &v) || v > 0xFFFFFFFFu) return false;
    *out = quint32(v);
    return true;
}

// Seconds with an optional fraction, as a person would write them.
bool parseDelay(const QByteArray& s, qint64* ms)
{
    if (s.isEmpty() ||
        !std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    bool ok = false;
    const double seconds = s.toDouble(&ok);
    // The limit of 365 days keeps the product far inside qint64. "2.5" becomes 2500 ms, and
    // "0.0004" rounds to 0.
    if (!ok || !std::isfinite(seconds) || seconds > 86400.0 * 365) return false;
    *ms = std::llround(seconds * 1000.0);
    return true;
}

// 3000 gives "3" and 2500 gives "2.500". Three decimals hold whole milliseconds, and the 'f'
// format avoids an exponent, which parseDelay() would refuse.
QByteArray formatDelay(qint64 ms)
{
    if (ms % 1000 == 0) return QByteArray::number(ms / 1000);
    return QByteArray::number(double(ms) / 1000.0, 'f', 3);
}
} // namespace

// The result points into the entries vector, so it must not be kept across a change to that
// vector.
const SimEntry* SimState::entry(const QString& name) const
{
    for (const SimEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

SimConnection* SimState::connection(const QString& entryName)
{
    for (SimConnection& c : connections)
        if (c.entryName == entryName) return &c;
    return nullptr;
}

void SimState::settle(qint64 nowMs)
{
    for (SimConnection& c : connections) {
        // Zero covers both connections driven by hand and those already settled, so settling again
        // changes nothing. A dial due at 13000 is still dialling at 12999 and settles at 13000.
        if (c.dueMs == 0 || nowMs < c.dueMs) continue;
        c.dueMs = 0;
        // A connection whose entry cannot be found counts as connected. On failure, connected
        // stays as it was and the error alone marks the outcome.
        const SimEntry* e = entry(c.entryName);
        if (e && e->failCode != 0)
            c.error = e->failCode;
        else
            c.connected = true;
    }
}

quint64 SimState::takeHandle()
{
    // The counter moves past the handle it gives out: at 7 the caller gets 7 and nextHandle
    // becomes 8. At the maximum it stays put and the search below takes over; with 1, 2 and 4 in
    // use it returns 3.
    if (nextHandle < std::numeric_limits<quint64>::max()) return nextHandle++;
    // Counting on would wrap to 0, which no file may hold.
    for (quint64 h = 1;; ++h)
        if (std::none_of(connections.begin(), connections.end(),
                         [h](const SimConnection& c) { return c.handle == h; }))
            return h;
}

// The caller must first check that the entry has no connection yet. A second one would be written
// out, and parseSimState() would then reject the file as damaged.
quint64 SimState::startDial(const SimEntry& e, const QString& userName, qint64 nowMs)
{
    SimConnection c;
    c.handle = takeHandle();
    c.entryName = e.name;
    c.dueMs = e.dueAfter(nowMs);
    // The login is stored in one field of a line, so line and field breaks go.
    c.userName = userName;
    c.userName.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    connections.push_back(c);
    return c.handle;
}

SimState demoSimState()
{
    SimState s;
    s.entries = {{QStringLiteral("T-Online"), 3000, 0},
                 {QStringLiteral("Uni Regio"), 3000, 0},
                 {QStringLiteral("Besetzt"), 3000, DialUpError::LineBusy}};
    return s;
}

bool isValidSimEntryName(const QString& name)
{
    // Trimming serves the blank test alone; outer spaces remain part of the name, so " A" and "A"
    // are two entries.
    return !name.trimmed().isEmpty() && name.size() <= 256 && !name.contains(u'\t') &&
           !name.contains(u'\r') && !name.contains(u'\n');
}

std::optional<SimState> parseSimState(const QByteArray& data, QString* error)
{
    auto fail = [error](int lineNo, const QString& why) -> std::optional<SimState> {
        if (error) *error = QStringLiteral("Zeile %1: %2").arg(lineNo).arg(why);
        return std::nullopt;
    };
    QList<QByteArray> lines = data.split('\n');
    // The final line end leaves one empty piece after the split, dropped here. A further blank
    // line stays and is rejected as unknown. Empty data ends up with no lines, which the test
    // before first() catches.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    if (lines.isEmpty() || lines.first() != kMagic)
        return fail(1, QStringLiteral("keine Zustandsdatei des simulierten DFÜ-Netzwerks"));

    SimState s;
    bool sawNext = false;
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QList<QByteArray> f = lines[i].split('\t');
        const QByteArray& kind = f.first();
        // The field count is part of the match, so a known word with too few or too many fields
        // ends in the unknown-line branch.
        if (kind == "next" && f.size() == 2) {
            if (sawNext || !parseUInt(f[1], &s.nextHandle) || s.nextHandle == 0)
                return fail(lineNo, QStringLiteral("ungültige Zeile \"next\""));
            sawNext = true;
        } else if (kind == "entry" && f.size() == 4) {
            SimEntry e;
            e.name = QString::fromUtf8(f[1]);
            // Connections are checked against the entries read so far, so the entries have to come
            // first.
            if (!s.connections.empty()) return fail(lineNo, QStringLiteral("Eintrag nach den Verbindungen"));
            if (!isValidSimEntryName(e.name) || s.entry(e.name))
                return fail(lineNo, QStringLiteral("ungültiger oder doppelter Eintragsname"));
            if (!parseDelay(f[2], &e.delayMs)) return fail(lineNo, QStringLiteral("ungültige Wählzeit"));
            if (!parseCode(f[3], &e.failCode)) return fail(lineNo, QStringLiteral("ungültiger Fehlercode"));
            s.entries.push_back(e);
        } else if (kind == "connection" && f.size() == 7) {
            SimConnection c;
            quint64 due = 0;
            c.entryName = QString::fromUtf8(f[2]);
            if (!parseUInt(f[1], &c.handle) || c.handle == 0 ||
                std::any_of(s.connections.begin(), s.connections.end(),
                            [&](const SimConnection& o) { return o.handle == c.handle; }))
                return fail(lineNo, QStringLiteral("ungültiger oder doppelter Verbindungsschlüssel"));
            if (!s.entry(c.entryName) || s.connection(c.entryName))
                return fail(lineNo, QStringLiteral("Verbindung ohne Eintrag oder doppelt"));
            if (f[3] == "connected")
                c.connected = true;
            else if (f[3] != "dialling")
                return fail(lineNo, QStringLiteral("ungültiger Verbindungszustand"));
            if (!parseCode(f[4], &c.error)) return fail(lineNo, QStringLiteral("ungültiger Fehlercode"));
            // DUE is parsed unsigned but kept as qint64; a larger value would turn negative in the
            // cast.
            if (!parseUInt(f[5], &due) || due > quint64(std::numeric_limits<qint64>::max()))
                return fail(lineNo, QStringLiteral("ungültiger Zeitpunkt"));
            c.dueMs = qint64(due);
            c.userName = QString::fromUtf8(f[6]);
            s.connections.push_back(c);
        } else {
            return fail(lineNo, QStringLiteral("unbekannte Zeile"));
        }
    }
    if (!sawNext) return fail(lines.size(), QStringLiteral("die Zeile \"next\" fehlt"));
    // Checked at the end because "next" may stand anywhere after the first line. With next 5 and a
    // connection 5, the following dial would hand out 5 again.
    for (const SimConnection& c : s.connections)
        if (c.handle >= s.nextHandle) return fail(lines.size(), QStringLiteral("\"next\" ist zu klein"));
    return s;
}

// Names are written unchecked, so they must already satisfy isValidSimEntryName(); a tab in one
// would shift the fields. An empty user name still leaves its trailing tab, so the line splits
// into seven fields.
QByteArray formatSimState(const SimState& s)
{
    QByteArray out = kMagic + "\r\n";
    out += "next\t" + QByteArray::number(s.nextHandle) + "\r\n";
    for (const SimEntry& e : s.entries)
        out += "entry\t" + e.name.toUtf8() + '\t' + formatDelay(e.delayMs) + '\t' +
               QByteArray::number(e.failCode) + "\r\n";
    for (const SimConnection& c : s.connections)
        out += "connection\t" + QByteArray::number(c.handle) + '\t' + c.entryName.toUtf8() + '\t' +
               (c.connected ? "connected" : "dialling") + '\t' + QByteArray::number(c.error) + '\t' +
               QByteArray::number(c.dueMs) + '\t' + c.userName.toUtf8() + "\r\n";
    return out;
}
