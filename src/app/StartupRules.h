#pragma once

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

} // namespace startup
