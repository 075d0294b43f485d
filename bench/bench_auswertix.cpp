// The log analysis against the physical limit, side by side in one run:
//
// - the totals of a log of 1,000,000 entries per billing month, from the file
//   to the table (read, every entry converted, summed) against reading the
//   same file line by line;
// - re-pricing 100,000 of its entries with the meter's tariff decision.
//
// The ratios are printed at the end. The file lives under /tmp.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Baselines.h"
#include "BenchMain.h"
#include "auswertix/CallLog.h"
#include "auswertix/Repricing.h"
#include "auswertix/Totals.h"
#include "log/LogLine.h"
#include "log/LogTable.h"

namespace {

constexpr int kEntries = 1000000;
constexpr int kRepriced = 100000;

// A year of calls in the four zones the log can price, at all hours, with a
// few connection names; figures as the writer writes them.
QByteArray sampleLog()
{
    static const char* const zones[] = {"C", "5", "2", "T"};
    static const char* const names[] = {"Provider", "Arcor", "", "T-Online"};
    QByteArray log = QByteArray(LogHeader) + "\r\n";
    log.reserve(qsizetype(kEntries) * 72);
    for (int i = 0; i < kEntries; ++i) {
        const int day = 1 + i / 1400 % 28, month = 1 + i / (1400 * 28) % 12;
        const int hour = i % 24, minutes = 1 + i % 47;
        QByteArray line =
            "Di. " + QByteArray::number(day).rightJustified(2, '0') + "." +
            QByteArray::number(month).rightJustified(2, '0') + ".1999 " +
            QByteArray::number(hour).rightJustified(2, '0') + ":07:00 " +
            QByteArray::number((hour + minutes / 60) % 24).rightJustified(2, '0') + ":" +
            QByteArray::number((7 + minutes) % 60).rightJustified(2, '0') +
            ":00 00:" + QByteArray::number(minutes).rightJustified(2, '0') + ":00 " + zones[i % 4] + " N " +
            QByteArray::number(1 + minutes * 2).rightJustified(3, ' ') + " " +
            (QByteArray::number(minutes / 4) + "," + QByteArray::number(10 + i % 90)).rightJustified(6, ' ');
        if (*names[i % 4]) line += QByteArray(" ") + names[i % 4];
        log += line + "\r\n";
    }
    return log;
}

struct Files
{
    Files()
    {
        log = dir.filePath(QStringLiteral("taktomat.LOG"));
        QFile f(log);
        const QByteArray content = sampleLog();
        ok = f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }
    QTemporaryDir dir{QStringLiteral("/tmp/bench_auswertix-XXXXXX")};
    QString log;
    bool ok = false;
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

// The part of the totals that is the viewer's reading of the file.
void BM_LoadTable(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<LogTable> table = LogTable::load(files().log);
        if (!table) {
            state.SkipWithError("cannot read the log");
            return;
        }
        benchmark::DoNotOptimize(table->rowCount());
    }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

void BM_TotalsPerBillingMonth(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<CallLog> log = readCallLogFile(files().log);
        if (!log) {
            state.SkipWithError("cannot read the log");
            return;
        }
        const TotalsTable totals = computeTotals(*log, Grouping::Abrechnung, 15);
        if (totals.sum.calls != kEntries) state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(totals.sum.cents);
    }
}
BENCHMARK(BM_TotalsPerBillingMonth)->Unit(benchmark::kMillisecond);

void BM_Reprice100000(benchmark::State& state)
{
    const std::optional<LogTable> table = LogTable::load(files().log);
    if (!table) {
        state.SkipWithError("cannot read the log");
        return;
    }
    CallLog log = readCallLog(*table);
    log.calls.resize(kRepriced);
    for (auto _ : state) {
        const RepricingResult r = repriceLog(log, PricingSettings{});
        if (r.checked != kRepriced) state.SkipWithError("entries not priced");
        benchmark::DoNotOptimize(r.differences.size());
    }
}
BENCHMARK(BM_Reprice100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!files().ok) {
        std::fputs("cannot write the sample log\n", stderr);
        return 1;
    }
    bench::RealTimes times;
    if (const int status = bench::run(argc, argv, &times)) return status;
    times.printRatio("BM_TotalsPerBillingMonth", "BM_ReadLineByLine", "at most 2");
    if (const auto reprice = times.of("BM_Reprice100000"))
        std::printf("BM_Reprice100000 = %.1f ms (target at most 1000 ms)\n", *reprice);
    return 0;
}
