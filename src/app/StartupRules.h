#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Rules of the program's start that need no window.
namespace startup {

struct CommandLine
{
    QString logFileName;   // full path
    QString iniFileName;   // full path
    QString startDialName; // empty if none
};

// Reads the switches "/L:", "/V:" and "/I:" (compared ignoring case, value kept
// as given). Defaults come from the program path.
CommandLine parseCommandLine(const QStringList& arguments, const QString& programPath);

// The first day of the CityPlus billing period that follows the day of the
// last save. A billing day the month lacks counts as its last day.
QDate nextBillingPeriodStart(const QDate& lastSave, int billingDay);

// Whether a new billing period has begun by today.
bool billingPeriodOver(const QDate& lastSave, int billingDay, const QDate& today);

} // namespace startup
