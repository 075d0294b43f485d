/*
 * Answers the two purely informational options with a finished German text, which the caller gets
 * back as a value; nothing is printed or ended here.
 */
#include "CommandLine.h"

namespace commandline {

namespace {

// A raw literal: line breaks, indentation and quotes reach the user exactly as typed, and the text
// already ends with a newline.
const char* const kHelp = R"(Aufruf: taktomat [/L:Logdatei] [/V:Verbindung] [/I:Einstellungsdatei]

Taktomat Pro zeigt die Kosten, Einheiten und die Onlinezeit von Telefonaten
und DFÜ-Verbindungen nach den deutschen Telefontarifen von 1998/99.

  /L:Name      Logdatei "Name.LOG" im Programmordner verwenden
  /V:Name      beim Start die DFÜ-Verbindung "Name" wählen
  /I:Name      Einstellungsdatei "Name.INI" im Programmordner verwenden
  --help       diese Hilfe anzeigen und beenden
  --version    die Version anzeigen und beenden

Groß- und Kleinschreibung der Schalter ist gleich.

Umgebungsvariablen:
  TAKTOMAT_HOME         Programmordner für Einstellungen und Logdateien
                        (sonst der Ordner des Programms oder, wenn es
                        installiert ist, $XDG_DATA_HOME/taktomat)
  TAKTOMAT_CLOCK_START  Uhr des Programms auf diesen Zeitpunkt stellen,
                        z. B. 1999-03-16T10:00:00
  TAKTOMAT_CLOCK_SPEED  Zeit des Programms so viel schneller laufen lassen,
                        z. B. 30
  TAKTOMAT_DIALUP       DFÜ-Netzwerk: networkmanager, sim:DATEI (simulierter
                        Dienst, gesteuert mit taktomat-dialsim) oder none;
                        ohne Angabe NetworkManager, wenn er antwortet
)";

} // namespace

std::optional<QString> infoText(const QStringList& arguments)
{
    // The order of the arguments decides: "--version --help" yields the version, because the first
    // match returns.
    for (const QString& argument : arguments) {
        // The help text holds umlauts in a narrow literal, so its bytes must be decoded as UTF-8;
        // Latin-1 would garble "DFÜ".
        if (argument == QLatin1String("--help")) return QString::fromUtf8(kHelp);
        // TAKTOMAT_VERSION must expand to a string literal, since it is joined to its neighbours
        // at compile time.
        if (argument == QLatin1String("--version"))
            return QStringLiteral("Taktomat Pro " TAKTOMAT_VERSION "\n");
    }
    return std::nullopt;
}

} // namespace commandline
