#pragma once

#include <optional>
#include <variant>

#include <QIODevice>
#include <QString>
#include <QStringList>

#include "auswertix/Totals.h"

// What the command line asks for.
struct AuswertixArguments
{
    enum class Mode
    {
        Window,
        Csv,
        Nachrechnen,
        Help
    };
    Mode mode = Mode::Window;
    Grouping grouping = Grouping::Monat;
    QString file;    // empty: the active log file
    QString iniPath; // empty: the program's settings file
    DayRange range;
};

struct UsageError
{
    QString message;
};

// Exit codes of the script modes.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUnreadable = 1;
inline constexpr int ExitUsage = 2;

// The arguments after the program name.
std::variant<AuswertixArguments, UsageError> parseAuswertixArguments(const QStringList& args);

// The German help text.
QString auswertixHelp();

// Runs a script mode (Csv, Nachrechnen, Help) and gives its exit code; the
// table goes to out, messages to err.
int runScriptMode(const AuswertixArguments& args, QIODevice& out, QIODevice& err);
