/*
 * Runs one command against the state file of the simulated dial-up service and turns the result
 * into text and an exit code. The arguments are checked completely before the file is touched.
 * Then init replaces the file, list only reads it, and the remaining verbs share one change
 * function that simfile::update applies to the state. That function reports back through two
 * captured variables, the note for the user and the flag for an unknown entry, from which the exit
 * code is chosen.
 */
#include "dialup/DialSimCommand.h"

#include <algorithm>

#include "dialup/DialUpErrors.h"
#include "dialup/DialUpService.h"
#include "dialup/SimStateFile.h"

namespace dialsim {
namespace {
const char kUsage[] = "Aufruf: taktomat-dialsim DATEI BEFEHL\n"
                      "  init              schreibt das Demo-Telefonbuch (T-Online, Uni Regio, Besetzt)\n"
                      "  list              zeigt die Einträge und die Verbindungen\n"
                      "  dial NAME         wählt den Eintrag (verbindet nach seiner Wählzeit)\n"
                      "  up NAME           die Verbindung des Eintrags ist hergestellt\n"
                      "  fail NAME CODE    der Verbindungsversuch scheitert mit dem Fehlercode\n"
                      "  down NAME         die Verbindung des Eintrags ist beendet\n";

// Returns BadUsage so that a caller can print the help and leave in one statement. An empty reason
// prints the help alone.
int usage(QTextStream& err, const QString& why = {})
{
    if (!why.isEmpty()) err << why << '\n';
    err << QString::fromUtf8(kUsage) << "Fehlercodes:\n";
    for (const DialUpError::Entry& e : DialUpError::table())
        if (DialUpService::isFailure(e.code))
            err << "  " << e.code << "  " << QString::fromUtf8(e.text) << '\n';
    return BadUsage;
}

// The error is tested before the connected flag, so a failed attempt is not shown as still
// dialling.
QString describe(const SimConnection& c)
{
    if (DialUpService::isFailure(c.error))
        return QStringLiteral("fehlgeschlagen, Fehler %1: %2").arg(c.error).arg(DialUpError::text(c.error));
    return c.connected ? QStringLiteral("verbunden") : QStringLiteral("wählt");
}

int list(const QString& path, QTextStream& out, QTextStream& err, qint64 nowMs)
{
    simfile::ReadResult r = simfile::read(path);
    if (r.outcome != simfile::Outcome::Ok) {
        err << r.message << '\n';
        return BadUsage;
    }
    // Brings the state up to the given time in memory before it is shown; list does not write the
    // file back.
    r.state.settle(nowMs);
    out << "Einträge:\n";
    for (const SimEntry& e : r.state.entries) {
        // The delay is kept in milliseconds and shown in seconds: 2500 gives "2.5 s".
        out << "  " << e.name << "  (Wählzeit " << QString::number(double(e.delayMs) / 1000.0) << " s";
        if (e.failCode != 0) out << ", scheitert mit Fehler " << e.failCode;
        out << ")\n";
    }
    out << "Verbindungen:\n";
    if (r.state.connections.empty()) out << "  keine\n";
    for (const SimConnection& c : r.state.connections)
        out << "  " << c.entryName << "  " << describe(c) << '\n';
    return Done;
}
} // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err, qint64 nowMs)
{
    // File and verb are both required; the references to args[0] and args[1] below rely on this
    // check.
    if (args.size() < 2) return usage(err);
    const QString& path = args[0];
    const QString& verb = args[1];
    const QStringList rest = args.mid(2);

    if (verb == QLatin1String("init") || verb == QLatin1String("list")) {
        if (!rest.isEmpty())
            return usage(err, QStringLiteral("\"%1\" erwartet keine weiteren Angaben.").arg(verb));
        if (verb == QLatin1String("list")) return list(path, out, err, nowMs);
        QString message;
        if (simfile::replace(path, demoSimState(), &message) != simfile::Outcome::Ok) {
            err << message << '\n';
            return BadUsage;
        }
        out << "Demo-Telefonbuch mit 3 Einträgen in " << path << " angelegt.\n";
        return Done;
    }

    const bool isFail = verb == QLatin1String("fail");
    if (verb != QLatin1String("dial") && verb != QLatin1String("up") && verb != QLatin1String("down") &&
        !isFail)
        return usage(err, QStringLiteral("Unbekannter Befehl \"%1\".").arg(verb));
    // The count must match exactly, so a name with spaces has to arrive as a single argument.
    if (rest.size() != (isFail ? 2 : 1))
        return usage(err, isFail ? QStringLiteral("\"fail\" erwartet einen Namen und einen Fehlercode.")
                                 : QStringLiteral("\"%1\" erwartet den Namen eines Eintrags.").arg(verb));
    const QString& name = rest[0];
    quint32 code = 0;
    if (isFail) {
        bool ok = false;
        code = rest[1].toUInt(&ok);
        // Text that is no unsigned number, such as "abc" or "-1", fails the conversion; 0 and 600
        // convert but are no failures. A code outside the error table is accepted: 5 is stored and
        // described as "Unbekannter Fehler 5."
        if (!ok || !DialUpService::isFailure(code))
            return usage(
                err, QStringLiteral("Ungültiger Fehlercode \"%1\": erwartet wird eine Zahl außer 0 und 600.")
                         .arg(rest[1]));
    }

    // Both are set inside the change function and read after the update: unknown separates a wrong
    // name from a change that was merely not needed.
    bool unknown = false;
    QString note;
    const auto change = [&](SimState& s, QString* message) {
        const SimEntry* e = s.entry(name);
        if (!e) {
            unknown = true;
            *message = QStringLiteral("Unbekannter Eintrag \"%1\".").arg(name);
            return false;
        }
        // Null when the entry has no listed connection. Each verb treats that differently: down
        // has nothing to do, dial starts an attempt, up and fail create the connection.
        SimConnection* c = s.connection(name);
        if (verb == QLatin1String("down")) {
            if (!c) {
                note = QStringLiteral("\"%1\" war nicht verbunden.").arg(name);
                return false;
            }
            std::erase_if(s.connections, [&](const SimConnection& o) { return o.entryName == name; });
            note = QStringLiteral("\"%1\": Verbindung beendet.").arg(name);
            return true;
        }
        if (verb == QLatin1String("dial")) {
            // A new attempt of a listed entry starts over in its place in the list.
            if (c)
                *c = {c->handle, name, false, 0, e->dueAfter(nowMs), {}};
            else
                s.startDial(*e, {}, nowMs);
            note = QStringLiteral("\"%1\" wird gewählt.").arg(name);
            return true;
        }
        // up and fail work without a dial before them. The pointer is taken after push_back,
        // because growing the vector may move its elements.
        if (!c) {
            s.connections.push_back({s.takeHandle(), name, false, 0, 0, {}});
            c = &s.connections.back();
        }
        // Drops the due time of an earlier dial, since the outcome is now set by hand.
        c->dueMs = 0;
        if (isFail) {
            c->connected = false;
            c->error = code;
            note = QStringLiteral("\"%1\": Fehler %2: %3").arg(name).arg(code).arg(DialUpError::text(code));
        } else {
            // Clearing the error matters after an earlier fail, because describe would otherwise
            // still report the failure.
            c->connected = true;
            c->error = 0;
            note = QStringLiteral("\"%1\" ist verbunden.").arg(name);
        }
        return true;
    };

    QString message;
    const simfile::Outcome outcome = simfile::update(path, nowMs, change, &message);
    // A refusal for a known entry is no failure: down on an entry without a connection prints its
    // note and exits with 0.
    if (outcome == simfile::Outcome::Ok || (outcome == simfile::Outcome::Refused && !unknown)) {
        out << note << '\n';
        return Done;
    }
    err << message << '\n';
    return unknown ? UnknownEntry : BadUsage;
}
} // namespace dialsim
