// What one unit step costs the log side: composing the closing part and
// rewriting the interim file (temporary file, sync to disk, rename).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "log/LogFiles.h"
#include "log/LogLine.h"

namespace {

ClosingInputs sampleCall(int units)
{
    ClosingInputs in;
    in.startTime = datetime::encodeDate(1999, 12, 31) + datetime::encodeTime(21, 15, 7);
    in.shownOnlineTime = QStringLiteral("00:13:20");
    in.zoneLetter = QStringLiteral("C");
    in.tariffLetter = QStringLiteral("M");
    in.units = units;
    in.shownCost = QStringLiteral("0,48");
    in.connectionName = QStringLiteral("Provider");
    return in;
}

void BM_ComposeClosingPart(benchmark::State& state)
{
    ClosingInputs in = sampleCall(4);
    for (auto _ : state) {
        ++in.units;
        benchmark::DoNotOptimize(closingPart(in));
    }
}
BENCHMARK(BM_ComposeClosingPart);

void BM_ComposeOpeningPart(benchmark::State& state)
{
    const TDateTime start = sampleCall(0).startTime;
    for (auto _ : state)
        benchmark::DoNotOptimize(openingPart(start));
}
BENCHMARK(BM_ComposeOpeningPart);

// One unit step: the closing part as of now replaces the interim file on disk.
void BM_UnitStepInterimRewrite(benchmark::State& state)
{
    QTemporaryDir dir(QStringLiteral("/tmp/bench_log-XXXXXX"));
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder under /tmp");
        return;
    }
    const QString interim = dir.filePath(QStringLiteral("taktomat.ERR"));
    ClosingInputs in = sampleCall(4);
    for (auto _ : state) {
        ++in.units;
        if (!writeInterimFile(interim, closingPart(in).value())) {
            state.SkipWithError("interim file could not be written");
            return;
        }
    }
}
BENCHMARK(BM_UnitStepInterimRewrite)->Unit(benchmark::kMicrosecond);

// For comparison: appending a line to the log file with its sync to disk, as at
// the start and end of a call.
void BM_AppendLogLine(benchmark::State& state)
{
    QTemporaryDir dir(QStringLiteral("/tmp/bench_log-XXXXXX"));
    const QString log = dir.filePath(QStringLiteral("taktomat.LOG"));
    if (!dir.isValid() || !createLogFileIfMissing(log)) {
        state.SkipWithError("log file could not be created");
        return;
    }
    const QString line = openingPart(sampleCall(0).startTime) + closingPart(sampleCall(4)).value();
    for (auto _ : state) {
        if (!appendToLog(log, line, true)) {
            state.SkipWithError("log file could not be appended to");
            return;
        }
    }
}
BENCHMARK(BM_AppendLogLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
