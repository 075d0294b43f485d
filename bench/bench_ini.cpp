// Cost of one settings read and one settings write on a file of realistic size
// (20 sections of 10 keys): every call reads the whole file, a write also
// replaces it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/IniFile.h"

namespace {

QByteArray settingsFile()
{
    QByteArray text = "; Taktomat\r\n";
    for (int s = 0; s < 20; ++s) {
        text += "[Sektion" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 10; ++k)
            text += "Schluessel" + QByteArray::number(k) + "=Wert " + QByteArray::number(s * 10 + k) +
                    " C:\\Programme\\Klaenge\\signal.wav\r\n";
        text += "\r\n";
    }
    return text;
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;

    Fixture() : path(dir.filePath("bench.INI"))
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(settingsFile()) < 0) std::abort();
    }
};

void BM_IniReadString(benchmark::State& state)
{
    Fixture fx;
    IniFile ini(fx.path);
    for (auto _ : state) {
        // A key in the last section: the whole file is scanned.
        QString v = ini.readString("Sektion19", "Schluessel9", "");
        benchmark::DoNotOptimize(v);
    }
    if (ini.readString("Sektion19", "Schluessel9", "").isEmpty()) state.SkipWithError("key not found");
}
BENCHMARK(BM_IniReadString);

void BM_IniWriteString(benchmark::State& state)
{
    Fixture fx;
    IniFile ini(fx.path);
    int n = 0;
    for (auto _ : state) {
        // A new value each time, so every write really replaces the file.
        if (!ini.writeString("Sektion10", "Schluessel5", QString::number(++n)))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_IniWriteString);

// A save writes mostly values the file already holds; those leave the file alone.
void BM_IniWriteUnchanged(benchmark::State& state)
{
    Fixture fx;
    IniFile ini(fx.path);
    ini.writeString("Sektion10", "Schluessel5", "gleich");
    for (auto _ : state) {
        if (!ini.writeString("Sektion10", "Schluessel5", "gleich")) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_IniWriteUnchanged);

} // namespace

BENCHMARK_MAIN();
