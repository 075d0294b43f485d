#pragma once

#include <QByteArray>

#include "log/LogLine.h"

// The header line of a log, with its line end.
inline QByteArray logHeader()
{
    return QByteArray(LogHeader) + "\r\n";
}

// An entry line of a call at 10:00 with the given online time, units and cost,
// as the writer writes it, with its line end.
inline QByteArray logEntry(const char* date, const char* dauer, int units, const char* cost,
                           const char* name = "Provider")
{
    QByteArray line = QByteArray("Mo. ") + date + " 10:00:00 10:13:20 " + dauer + " C N ";
    line += QByteArray::number(units).rightJustified(3, ' ') + ' ' + QByteArray(cost).rightJustified(6, ' ');
    if (*name) line += QByteArray(" ") + name;
    return line + "\r\n";
}
