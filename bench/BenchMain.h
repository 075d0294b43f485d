#pragma once

// What the main of every benchmark program does, in one place.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QString>
#include <QtGlobal>

namespace bench {

// The benchmarks need no screen: the offscreen platform, unless the caller chose one.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The offscreen platform cannot raise the stay-on-top window and says so at
// every start of the window; that says nothing about what is measured.
inline void dropRaiseNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QLatin1String("does not support raise()"))) return;
        if (previous) previous(type, context, text);
    });
}

// Reads Google Benchmark's flags from what the application left of the command
// line, runs the benchmarks chosen (reported to reporter, or the console) and
// gives main's exit code.
inline int run(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}

// The console's report that also keeps the real time per iteration of each
// benchmark (in its display unit) for ratios printed after the run: the mean
// of the repetitions where there are several, with or without their single
// runs on show, else the one run's. A failed run counts for nothing.
class RealTimes : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                m_times[name] = run.GetAdjustedRealTime();
                m_fromMean.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred &&
                       !m_fromMean.count(name)) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of the benchmark of that name; nullopt when it did not run.
    std::optional<double> of(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? std::nullopt : std::optional<double>(it->second);
    }

    // Prints a / b with both times when both ran; target says what is aimed at.
    void printRatio(const char* a, const char* b, const char* target, const char* unit = "ms") const
    {
        const std::optional<double> ta = of(a), tb = of(b);
        if (!ta || !tb) return;
        std::printf("%s / %s = %.2f (%.1f %s / %.1f %s; target %s)\n", a, b, *ta / *tb, *ta, unit, *tb, unit,
                    target);
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_fromMean;
};

// run() inside a QApplication on the offscreen platform.
inline int runWithApplication(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    preferOffscreen();
    QApplication app(argc, argv);
    return run(argc, argv, reporter);
}

} // namespace bench
