#pragma once

// The physical limits that benchmarks measure the program against.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

namespace bench {

// Reading the file line by line and nothing else: what any reader of it pays.
inline void readLineByLine(benchmark::State& state, const QString& path)
{
    char buffer[4096];
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the log");
            return;
        }
        long lines = 0;
        while (f.readLine(buffer, sizeof buffer) > 0)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

} // namespace bench
