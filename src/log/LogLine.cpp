/*
 * Builds a log line in two parts, openingPart when a call starts and closingPart for its end, and
 * cuts lines back into fields by the column table; the blanks and widths written here must match
 * that table.
 */
#include "LogLine.h"

#include <algorithm>

#include <QDateTime>

#include "platform/Formats.h"

QString openingPart(TDateTime startTime)
{
    // Date and time from one rounding, so a start a hair before midnight does not
    // read as the old date with 00:00:00.
    const QDateTime start = datetime::toQDateTime(startTime);
    const QTime t = start.time();
    return fmt::weekdayAbbrev(start.date()).left(2) + QStringLiteral(". ") + fmt::ddmmyyyy(start.date()) +
           QLatin1Char(' ') +
           QStringLiteral("%1:%2:%3 ")
               .arg(t.hour(), 2, 10, QLatin1Char('0'))
               .arg(t.minute(), 2, 10, QLatin1Char('0'))
               .arg(t.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> closingPart(const ClosingInputs& in)
{
    // A start of 21:15:07 plus 00:13:20 gives 21:28:27; recoverInterimFile subtracts the two again
    // to find the opening part this text belongs to.
    const std::optional<TDateTime> online = fmt::parseTime(in.shownOnlineTime);
    if (!online) return std::nullopt;
    // The end time follows from what is shown, not from the clock now.
    QString text = fmt::hhmmss(in.startTime + *online);
    text += QLatin1Char(' ') + in.shownOnlineTime;
    text += QLatin1Char(' ') + in.zoneLetter;
    text += QLatin1Char(' ') + in.tariffLetter;
    text += QLatin1Char(' ') + fmt::int3(in.units);
    text += QLatin1Char(' ') + fmt::padLeft(in.shownCost, 6);
    if (!in.connectionName.isEmpty()) text += QLatin1Char(' ') + in.connectionName;
    return text;
}

QStringView logField(QStringView line, int field)
{
    const LogColumn c = LogColumns[field];
    // Both limits keep sliced in range: for GE (column 47, length 3) a line of 48 characters
    // yields 2 from offset 46, one of 30 yields none.
    const qsizetype from = std::min<qsizetype>(c.first - 1, line.size());
    return line.sliced(from, std::min<qsizetype>(c.length, line.size() - from));
}

TLogEntry splitLogLine(const QString& line)
{
    const auto field = [&line](int f) { return logField(line, f).toString(); };
    TLogEntry e;
    e.WT = field(FieldWT);
    e.Datum = field(FieldDatum);
    e.Login = field(FieldLogin);
    e.Logout = field(FieldLogout);
    e.Dauer = field(FieldDauer);
    e.Z = field(FieldZ);
    e.T = field(FieldT);
    e.GE = field(FieldGE);
    e.DM = field(FieldDM);
    e.Verbindung = field(FieldVerbindung);
    return e;
}

bool isRunningCallLine(const QString& line)
{
    // An opening part has 24 characters and the end time alone brings the line to 32, so 30
    // separates them.
    return line.size() < 30;
}
