// The log viewer against the physical limit, side by side in one run:
//
// - opening a log of 100,000 entries until the grid and the summary of all of
//   them are ready (the viewer created and shown, which loads the log) against
//   reading the same file line by line;
// - deleting 1,000 entries from it (temporary copy forced to disk, renamed over
//   the log, backup made and removed) against copying the file, once plainly
//   and once forced to disk as the deletion does.
//
// The ratios are printed at the end. The files live under /tmp.
#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "Baselines.h"
#include "BenchMain.h"
#include "log/FrmLog.h"
#include "log/LogDeletion.h"
#include "log/LogLine.h"
#include "log/LogTable.h"
#include "platform/AppPaths.h"

namespace {

constexpr int kEntries = 100000;

QByteArray sampleLog()
{
    QByteArray log = QByteArray(LogHeader) + "\r\n";
    log.reserve(kEntries * 72);
    for (int i = 0; i < kEntries; ++i) {
        const int day = 1 + i / 4000 % 28, month = 1 + i / (4000 * 28) % 12;
        log += "Di. " + QByteArray::number(day).rightJustified(2, '0') + "." +
               QByteArray::number(month).rightJustified(2, '0') + ".1999 10:00:00 10:13:20 00:13:20 C N " +
               QByteArray::number(1 + i % 40).rightJustified(3, ' ') + "   0,48 Provider\r\n";
    }
    return log;
}

struct Files
{
    Files()
    {
        log = dir.filePath(QStringLiteral("taktomat.LOG"));
        content = sampleLog();
        restore();
    }
    bool restore() const
    {
        QFile f(log);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }

    QTemporaryDir dir{QStringLiteral("/tmp/bench_logview-XXXXXX")};
    QString log;
    QByteArray content;
};

Files& files()
{
    static Files f;
    return f;
}

void BM_ReadLineByLine(benchmark::State& state)
{
    bench::readLineByLine(state, files().log);
}
BENCHMARK(BM_ReadLineByLine)->Unit(benchmark::kMillisecond);

void BM_OpenViewer(benchmark::State& state)
{
    LogViewerSetup setup;
    setup.logFileName = files().log;
    setup.logFolder = files().dir.path() + QLatin1Char('/');
    setup.iniFileName = files().dir.filePath(QStringLiteral("taktomat.INI"));
    for (auto _ : state) {
        auto viewer = std::make_unique<TFrmLog>(setup);
        viewer->show(); // loads the log, fills the grid, sums all entries
        benchmark::DoNotOptimize(viewer->rowCount());
        state.PauseTiming();
        if (viewer->rowCount() != kEntries + 1) state.SkipWithError("not every entry was loaded");
        viewer.reset(); // writes the window's geometry: not part of opening
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond);

void BM_DeleteThousandEntries(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!files().restore()) state.SkipWithError("cannot write the log");
        const LogTable table = *LogTable::load(files().log);
        state.ResumeTiming();
        if (deleteLogRows(files().log, table, 50000, 50999) != DeletionResult::Deleted)
            state.SkipWithError("deletion failed");
    }
    files().restore();
}
BENCHMARK(BM_DeleteThousandEntries)->Unit(benchmark::kMillisecond);

void BM_CopyFile(benchmark::State& state)
{
    const QString copy = files().dir.filePath(QStringLiteral("copy.LOG"));
    for (auto _ : state) {
        QFile::remove(copy);
        if (!QFile::copy(files().log, copy)) state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);

void BM_CopyFileToDisk(benchmark::State& state)
{
    const QString copy = files().dir.filePath(QStringLiteral("copy.LOG"));
    for (auto _ : state) {
        QFile in(files().log);
        QFile out(copy);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("copy failed");
            return;
        }
        const QByteArray data = in.readAll();
        if (out.write(data) != data.size() || !out.flush() || ::fsync(out.handle()) != 0)
            state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_CopyFileToDisk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::RealTimes times;
    if (const int status = bench::runWithApplication(argc, argv, &times)) return status;
    times.printRatio("BM_OpenViewer", "BM_ReadLineByLine", "at most 2, and under 300 ms");
    times.printRatio("BM_DeleteThousandEntries", "BM_CopyFile", "at most 1.5");
    times.printRatio("BM_DeleteThousandEntries", "BM_CopyFileToDisk", "for comparison: the copy forced to disk");
    return 0;
}
