#pragma once

#include <QStringList>
#include <QTextStream>

// taktomat-dialsim FILE VERB [ARGS]: plays the other side of the simulated
// dial-up service. Exit codes: 0 done, 1 unknown entry, 2 bad usage, damaged or
// missing file (or one that could not be written); every failure says why in
// German on err.
namespace dialsim {
enum ExitCode
{
    Done = 0,
    UnknownEntry = 1,
    BadUsage = 2
};

// args without the program name; nowMs is the wall-clock time of the run.
int run(const QStringList& args, QTextStream& out, QTextStream& err, qint64 nowMs);
} // namespace dialsim
