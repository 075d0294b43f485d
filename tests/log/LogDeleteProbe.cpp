// Deletes rows of a log file as the viewer does, for tests that kill it on the
// way: log_delete_probe <log> <top> <bottom>. Says "loaded" once the file is
// read, and at the end how long the deletion took in microseconds.
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "log/LogDeletion.h"
#include "log/LogTable.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    const std::optional<LogTable> table = LogTable::load(args[1]);
    if (!table) return 3;
    std::printf("loaded\n");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const DeletionResult result = deleteLogRows(args[1], *table, args[2].toInt(), args[3].toInt());
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    return result == DeletionResult::Deleted ? 0 : 1;
}
