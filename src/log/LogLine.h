#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "platform/DateTime.h"

// The first line of every log file; its titles stand above the entry columns.
inline constexpr char LogHeader[] = "WT: Datum:     Login:   Logout:  Dauer:   Z T GE: DM:    Verbindung:";
static_assert(sizeof(LogHeader) - 1 == 68, "the log header has 68 characters");

// The part of an entry written when a call starts: weekday, date and start time,
// "Fr. 31.12.1999 21:15:07 " (24 characters, no line end).
QString openingPart(TDateTime startTime);

// What the closing part is made of: the call's start and the texts the main
// window shows at the moment of writing.
struct ClosingInputs
{
    TDateTime startTime = 0;
    QString shownOnlineTime; // "hh:mm:ss", hours already modulo 24
    QString zoneLetter;
    QString tariffLetter;
    int units = 0;
    QString shownCost; // "%2.2f" with a decimal comma
    QString connectionName;
};

// The rest of the entry from the end time on, without line end:
// "21:28:27 00:13:20 C M   4   0,48 Provider". Units and cost widen their fields
// when they need to; nothing is cut. nullopt when the shown online time is not a
// time, which the caller treats as a failure to write.
std::optional<QString> closingPart(const ClosingInputs& in);

// The fixed columns of a log line in the order of the fields: first character
// (counted from 1) and length. A name longer than its 20 characters is cut.
struct LogColumn
{
    int first;
    int length;
};
inline constexpr int LogColumnCount = 10;
inline constexpr LogColumn LogColumns[LogColumnCount] = {
    {1, 3}, {5, 10}, {16, 8}, {25, 8}, {34, 8}, {43, 1}, {45, 1}, {47, 3}, {51, 6}, {58, 20},
};
enum LogField
{
    FieldWT,
    FieldDatum,
    FieldLogin,
    FieldLogout,
    FieldDauer,
    FieldZ,
    FieldT,
    FieldGE,
    FieldDM,
    FieldVerbindung
};

// One field of a line; what there is of it when the line is short.
QStringView logField(QStringView line, int field);

// One entry line split by its fixed columns. Fields are not trimmed ("GE" keeps its
// leading blanks); a short line leaves the missing fields short or empty.
struct TLogEntry
{
    QString WT, Datum, Login, Logout, Dauer, Z, T, GE, DM, Verbindung;
};

TLogEntry splitLogLine(const QString& line);

// A last line this short is the opening part of a call still running (or an
// empty line), not an entry.
bool isRunningCallLine(const QString& line);
