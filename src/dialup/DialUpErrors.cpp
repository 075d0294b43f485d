/*
 * Maps dial-up error codes to German texts from one constant table. The lookup by code serves both
 * text and known, and table hands out the same entries for listing, so a code added to the table
 * shows up in all three.
 */
#include "dialup/DialUpErrors.h"

namespace DialUpError {
namespace {
const Entry kTable[] = {
    {None, "Kein Fehler."},
    {Pending, "Ein Vorgang ist noch nicht abgeschlossen."},
    {PortAlreadyOpen, "Der Anschluss wird bereits verwendet."},
    {EntryNotFound, "Der Eintrag wurde im Telefonbuch nicht gefunden."},
    {RemoteDisconnection, "Die Verbindung wurde von der Gegenstelle getrennt."},
    {HardwareFailure, "Die Verbindung wurde wegen eines Gerätefehlers getrennt."},
    {DeviceNotAvailable, "Das Gerät ist nicht verfügbar oder nicht für Wählverbindungen eingerichtet."},
    {Timeout, "Die Gegenstelle hat nicht rechtzeitig geantwortet."},
    {LineBusy, "Die Leitung ist besetzt."},
    {NoAnswer, "Die Gegenstelle antwortet nicht."},
    {NoCarrier, "Es wurde kein Trägersignal erkannt."},
    {NoDialTone, "Kein Wählton."},
    {AuthenticationFailed, "Der Zugang wurde verweigert, weil Benutzername oder Kennwort ungültig sind."},
    {ProtocolFailed, "Es konnte kein Netzwerkprotokoll ausgehandelt werden."},
    {Unknown, "Die Verbindung ist aus unbekanntem Grund fehlgeschlagen."},
};

// A linear search, so the result does not depend on the order; the ascending order is for readers
// of table(). Null means the code is not listed.
const Entry* find(quint32 code)
{
    for (const Entry& e : kTable)
        if (e.code == code) return &e;
    return nullptr;
}
} // namespace

std::span<const Entry> table()
{
    return kTable;
}

QString text(quint32 code)
{
    // 676 gives "Die Leitung ist besetzt.", while a code without an entry, such as 5, gives
    // "Unbekannter Fehler 5."
    if (const Entry* e = find(code)) return QString::fromUtf8(e->text);
    return QStringLiteral("Unbekannter Fehler %1.").arg(code);
}

bool known(quint32 code)
{
    return find(code) != nullptr;
}
} // namespace DialUpError
