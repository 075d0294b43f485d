#include "LogLine.h"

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

TLogEntry splitLogLine(const QString& line)
{
    // First column (from 1) and length of each field, as every reader of the file
    // cuts them.
    const auto field = [&line](int first, int length) { return line.mid(first - 1, length); };
    TLogEntry e;
    e.WT = field(1, 3);
    e.Datum = field(5, 10);
    e.Login = field(16, 8);
    e.Logout = field(25, 8);
    e.Dauer = field(34, 8);
    e.Z = field(43, 1);
    e.T = field(45, 1);
    e.GE = field(47, 3);
    e.DM = field(51, 6);
    e.Verbindung = field(58, 20);
    return e;
}

bool isRunningCallLine(const QString& line)
{
    return line.size() < 30;
}
