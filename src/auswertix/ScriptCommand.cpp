/*
 * Turns the command line into either a set of arguments or a usage message, and carries out the
 * modes that need no window. Parsing opens no file and checks only the form of the arguments. A
 * script run then loads the settings, picks and reads the log, names its damaged lines and writes
 * one CSV table. Tables and help go to one device and messages to the other, so redirected output
 * stays readable as CSV.
 */
#include "ScriptCommand.h"

#include "auswertix/AnalysisSetup.h"
#include "auswertix/CallLog.h"
#include "auswertix/Csv.h"
#include "auswertix/Repricing.h"
#include "log/LogTable.h"
#include "platform/Formats.h"

namespace {

// Help and messages go out as UTF-8 whatever the locale. The tables bypass this function because
// csvText is written to the device as it is.
void write(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
}

std::optional<QDate> dayArgument(const QString& text)
{
    const std::optional<QDate> d = fmt::parseDate(text, 1900);
    // The part after the second dot must have four characters: "01.02.1998" passes, while
    // "01.02.98" is refused even if parseDate can read it.
    if (!d || text.section(QLatin1Char('.'), 2).size() != 4) return std::nullopt;
    return d;
}

} // namespace

std::variant<AuswertixArguments, UsageError> parseAuswertixArguments(const QStringList& args)
{
    AuswertixArguments a;
    // The grouping has a default, so its value alone cannot tell "--nach monat" from no --nach at
    // all.
    bool groupingGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Takes the following argument and moves i past it, so the loop does not read it again as
        // an option or file. A leading dash does not stop it: in "--nach --csv" the word is
        // "--csv", which names no grouping and ends in the usage message.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Help ends the parsing at once, so later arguments are not looked at; an error that
        // stands before it is still returned first.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a.mode = AuswertixArguments::Mode::Help;
            return a;
        }
        if (arg == QLatin1String("--csv") || arg == QLatin1String("--nachrechnen")) {
            const auto mode = arg == QLatin1String("--csv") ? AuswertixArguments::Mode::Csv
                                                            : AuswertixArguments::Mode::Nachrechnen;
            // Window doubles as "no mode chosen yet". Repeating the same option is accepted, only
            // the mixture is refused.
            if (a.mode != AuswertixArguments::Mode::Window && a.mode != mode)
                return UsageError{QStringLiteral("--csv und --nachrechnen schließen einander aus.")};
            a.mode = mode;
        } else if (arg == QLatin1String("--nach")) {
            const std::optional<QString> word = value();
            const std::optional<Grouping> g = word ? groupingFromWord(*word) : std::nullopt;
            if (!g)
                return UsageError{QStringLiteral("--nach erwartet abrechnung, monat, woche, tag, zone, tarif "
                                                 "oder verbindung.")};
            a.grouping = *g;
            groupingGiven = true;
        } else if (arg == QLatin1String("--von") || arg == QLatin1String("--bis")) {
            const std::optional<QString> text = value();
            const std::optional<QDate> day = text ? dayArgument(*text) : std::nullopt;
            if (!day) return UsageError{arg + QStringLiteral(" erwartet ein Datum TT.MM.JJJJ.")};
            (arg == QLatin1String("--von") ? a.range.from : a.range.to) = *day;
        } else if (arg == QLatin1String("--ini")) {
            const std::optional<QString> path = value();
            // An empty iniPath stands for the program's own settings file, so an empty argument is
            // refused instead of silently selecting that one.
            if (!path || path->isEmpty()) return UsageError{QStringLiteral("--ini erwartet eine Datei.")};
            a.iniPath = *path;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // A lone "-" does not get here; it is taken as a file name.
            return UsageError{QStringLiteral("Unbekannte Option \"%1\".").arg(arg)};
        } else if (!a.file.isEmpty()) {
            return UsageError{QStringLiteral("Nur eine Logdatei, bitte: \"%1\" ist zu viel.").arg(arg)};
        } else {
            a.file = arg;
        }
    }
    // Checked after the loop so that --nach may stand before or after --csv.
    if (groupingGiven && a.mode != AuswertixArguments::Mode::Csv)
        return UsageError{QStringLiteral("--nach gilt nur mit --csv.")};
    return a;
}

QString auswertixHelp()
{
    // The grouping words, the default and the exit codes are written out by hand here; a change to
    // kGroupings, AuswertixArguments or the Exit constants has to be repeated in this text.
    return QStringLiteral(
        "Aufruf: taktomat-auswertix [--ini EINSTELLUNGEN] [LOGDATEI]\n"
        "        taktomat-auswertix --csv [--nach ZEITRAUM] [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] "
        "[LOGDATEI]\n"
        "        taktomat-auswertix --nachrechnen [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [LOGDATEI]\n"
        "\n"
        "Auswertix wertet die Logdateien von Taktomat Pro aus: Summen je Abrechnungsmonat,\n"
        "Monat, Woche, Tag, Zone, Tarif und Verbindung, ein Diagramm der Kosten, das\n"
        "Nachrechnen jeder Verbindung mit den Tariftabellen des Programms und was die\n"
        "Verbindungen unter anderen Tarifen gekostet hätten.\n"
        "Ohne Option öffnet sich das Fenster; ohne LOGDATEI gilt die aktive Logdatei.\n"
        "\n"
        "  --csv            Summen als CSV (Semikolon, Dezimalkomma) auf die Standardausgabe,\n"
        "                   ohne Fenster; die letzte Zeile ist \"Summe\"\n"
        "  --nach ZEITRAUM  abrechnung, monat (Vorgabe), woche, tag, zone, tarif oder verbindung\n"
        "  --von, --bis     nur Verbindungen von bzw. bis zu diesem Tag\n"
        "  --nachrechnen    jede Verbindung nachrechnen und die abweichenden als CSV ausgeben:\n"
        "                   Zeile;Datum;Login;GE;GE nachgerechnet;DM;DM nachgerechnet\n"
        "  --ini DATEI      diese Einstellungsdatei statt taktomat.INI\n"
        "  --help           diese Hilfe\n"
        "\n"
        "Beschädigte Zeilen und nicht nachrechenbare Verbindungen nennt Auswertix mit ihrer\n"
        "Zeilennummer auf der Fehlerausgabe.\n"
        "\n"
        "Rückgabewert: 0 bei Erfolg, 1 wenn die Logdatei nicht gelesen werden kann,\n"
        "2 bei falschem Aufruf.\n"
        "\n"
        "Umgebung: TAKTOMAT_HOME gibt den Ordner der Programmdateien vor.\n");
}

int runScriptMode(const AuswertixArguments& args, QIODevice& out, QIODevice& err)
{
    // Answered before the settings and the log are touched, so help works without either.
    if (args.mode == AuswertixArguments::Mode::Help) {
        write(out, auswertixHelp());
        return ExitOk;
    }
    const AnalysisSetup setup = analysisSetup(args.iniPath);
    // An unreadable key costs a message, not the run; the exit code is unaffected.
    if (!setup.settingsFailedKey.isEmpty())
        write(err, QStringLiteral("Die Einstellungsdatei \"%1\" ist beim Schlüssel \"%2\" nicht lesbar; es "
                                  "gelten die Vorgaben des Programms.\n")
                       .arg(setup.iniPath, setup.settingsFailedKey));
    const QString path = args.file.isEmpty() ? setup.activeLog : args.file;
    const std::optional<CallLog> read = readCallLogFile(path);
    if (!read) {
        write(err, QStringLiteral("Die Logdatei \"%1\" kann nicht gelesen werden.\n").arg(path));
        return ExitUnreadable;
    }
    const CallLog& log = *read;
    // Damaged lines are reported but leave the exit code at ExitOk; only a log that cannot be read
    // at all gives ExitUnreadable.
    for (const DamagedLine& d : log.damaged)
        write(err,
              QStringLiteral("Zeile %1 ist beschädigt und wird übergangen: %2\n").arg(d.line).arg(d.reason));
    if (args.mode == AuswertixArguments::Mode::Csv) {
        out.write(
            csvText(totalsTable(computeTotals(log, args.grouping, setup.pricing.startDay, args.range), false),
                    CsvTarget::Stream));
    } else {
        // Any mode other than Csv ends up here, so the caller must handle Window itself.
        // Differences found do not change the exit code.
        const RepricingResult result = repriceLog(log, setup.pricing, args.range);
        for (const NotRepriced& n : result.notRepriced)
            write(err, QStringLiteral("Zeile %1 ist nicht nachrechenbar: %2\n").arg(n.line).arg(n.reason));
        out.write(csvText(differencesTable(result), CsvTarget::Stream));
    }
    return ExitOk;
}
