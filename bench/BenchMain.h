#pragma once

// What the main of every benchmark program does, in one place.

#include <benchmark/benchmark.h>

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

// run() inside a QApplication on the offscreen platform.
inline int runWithApplication(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    preferOffscreen();
    QApplication app(argc, argv);
    return run(argc, argv, reporter);
}

} // namespace bench
