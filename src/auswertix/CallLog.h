#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "log/LogTable.h"

// The entries of a log file as numbers, for the analysis: read once from the
// log table the viewer reads, so both see the same lines in the same encodings.
struct CallRecord
{
    int line = 0;          // line number in the file, counted from 1 (the header is line 1)
    int32_t julianDay = 0; // start date
    int32_t login = 0;     // start, seconds of the day
    int32_t seconds = 0;   // online time (Dauer), hours modulo 24 as written
    int32_t units = 0;
    int64_t cents = 0; // DM in whole pfennigs
    char zone = 0;     // zone letter: 'C', '5', '2', 'S', 'T', ...
    char tariff = 0;   // tariff letter of the last unit
    int32_t name = 0;  // index into CallLog::names; 0 is the empty name
};

// A line that is no entry, named by its number instead of failing the whole file.
struct DamagedLine
{
    int line = 0;
    QString reason;
};

struct CallLog
{
    std::vector<CallRecord> calls; // in file order
    std::vector<DamagedLine> damaged;
    QStringList names{QString()}; // connection names, first seen first
};

// Every row of the table after the header. A row whose date, times, units or
// amount do not convert is listed as damaged and left out of the calls.
CallLog readCallLog(const LogTable& table);

// The same straight from the file, read in parts that are converted beside
// the reading, so a large log is neither held whole nor waited for twice. Every
// line reads as LogTable reads it. nullopt when the file cannot be read.
inline constexpr qsizetype CallLogPartSize = qsizetype(2) << 20;
std::optional<CallLog> readCallLogFile(const QString& path, qsizetype partSize = CallLogPartSize);

// A whole-pfennig amount as the log writes it, "14,52", "-0,05".
QString centsText(int64_t cents);
