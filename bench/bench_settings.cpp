// LoadSettings and SaveSettings of the main window with a settings file of 0,
// 20 and 256 dial-up profiles (a whole phone book) of three companion programs
// each (about 440 keys at 20), and at 20 against the same keys written one by
// one as single IniFile writes, each a whole-file read and a synced
// replacement of the file. The main window runs with the test fakes and a
// dial-up service that lists the entries; the program folder is a temporary
// folder on the same disk as /tmp. Times are wall-clock time, as a save waits
// for the disk.
//
//   bench_settings [--write-files DIR] [benchmark options]
//
// --write-files puts that settings file (taktomat.INI) and a phone book of the
// 20 entries for the simulated dial-up service (dialsim.state) into DIR and
// ends; with them the start-up is measured:
//   bench_settings --write-files DIR
//   TAKTOMAT_DIALUP=sim:DIR/dialsim.state bench/startup_memory.sh build/release --home-files DIR
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMain.h"
#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "platform/AppPaths.h"
#include "support/FakeDesktop.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainAccess.h"

namespace {

// The phone book of the start-up measurement and of the key-by-key baseline.
constexpr int kEntries = 20;
constexpr int kPrograms = 3;

QString entryName(int i)
{
    return QStringLiteral("Provider %1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// A profile as the options dialog builds it: user id, password, tariff choice,
// lead time, log file and three companion programs.
TConnectionProfile benchProfile(int i)
{
    TConnectionProfile p;
    p.UserId = QStringLiteral("kunde%1@provider.de").arg(i);
    p.Password = QStringLiteral("Xq3#v9Lm%1").arg(i);
    p.TariffChoice = 3;
    p.LeadTime = 10;
    p.LogFile = QStringLiteral("Provider%1.LOG").arg(i);
    for (int k = 0; k < kPrograms; ++k)
        p.Programs.push_back({QStringLiteral("/usr/bin/begleiter-%1-%2").arg(i).arg(k), 1, 0, true,
                              QStringLiteral("--ruhig --profil=%1").arg(k)});
    return p;
}

class Program : public FakeDesktop
{
public:
    explicit Program(int entries = kEntries)
    {
        apppaths::setProgramPathForTests(m_dir.filePath(QStringLiteral("taktomat")));
        QStringList names;
        for (int i = 0; i < entries; ++i)
            names.append(entryName(i));
        m_service.phoneBook = names;
        FrmMainStart start;
        main = std::make_unique<TFrmMain>(start);
        timer(*main, "Timer1")->stop();
        std::vector<ConnectionEntry>& list = FrmMainTestAccess::options(*main).connections;
        for (size_t i = 0; i < list.size(); ++i)
            list[i].profile = benchProfile(int(i));
        main->SaveSettings();
    }
    ~Program()
    {
        main.reset();
        apppaths::setProgramPathForTests(QString());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("taktomat.INI")); }
    std::unique_ptr<TFrmMain> main;

private:
    QTemporaryDir m_dir;
    FakeDialUpService m_service;
    DialUpService::Replacement m_installed{m_service};
};

// Every benchmark below at each phone-book size; the argument is the number of profiles.
void phoneBooks(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(kEntries)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LoadSettingsFull(benchmark::State& state)
{
    Program p(int(state.range(0)));
    for (auto _ : state)
        p.main->LoadSettings(true);
}
BENCHMARK(BM_LoadSettingsFull)->Apply(phoneBooks);

// The read after Cancel in the options dialog.
void BM_LoadSettings(benchmark::State& state)
{
    Program p(int(state.range(0)));
    for (auto _ : state)
        p.main->LoadSettings(false);
}
BENCHMARK(BM_LoadSettings)->Apply(phoneBooks);

// One value changed before each save, so every save replaces the file.
void BM_SaveSettings(benchmark::State& state)
{
    Program p(int(state.range(0)));
    Options& options = FrmMainTestAccess::options(*p.main);
    int n = 0;
    for (auto _ : state) {
        options.soundFiles[0] = QStringLiteral("/home/u/Klänge/signal%1.wav").arg(++n % 2);
        p.main->SaveSettings();
    }
    state.counters["bytes"] = double(QFile(p.iniPath()).size());
}
BENCHMARK(BM_SaveSettings)->Apply(phoneBooks);

// A file of the original platform, in its code page (an umlaut keeps it there):
// every change is checked for what it does to the file's encoding.
void BM_SaveSettingsCodePage(benchmark::State& state)
{
    Program p(int(state.range(0)));
    Options& options = FrmMainTestAccess::options(*p.main);
    options.analyzerPath = QStringLiteral("C:\\Programme\\Auswertung für alle\\AUSWERTIX.EXE");
    p.main->SaveSettings();
    QFile file(p.iniPath());
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("read");
    const QByteArray latin1 = QString::fromUtf8(file.readAll()).toLatin1();
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(latin1) != latin1.size())
        state.SkipWithError("write");
    file.close();
    int n = 0;
    for (auto _ : state) {
        options.soundFiles[0] = QStringLiteral("/home/u/Kl\u00e4nge/signal%1.wav").arg(++n % 2);
        p.main->SaveSettings();
    }
    file.open(QIODevice::ReadOnly);
    state.counters["codepage"] = file.readAll().contains("f\xFCr") ? 1 : 0;
}
BENCHMARK(BM_SaveSettingsCodePage)->Apply(phoneBooks);

// Nothing changed: the file is read, compared and left alone.
void BM_SaveSettingsUnchanged(benchmark::State& state)
{
    Program p(int(state.range(0)));
    for (auto _ : state)
        p.main->SaveSettings();
}
BENCHMARK(BM_SaveSettingsUnchanged)->Apply(phoneBooks);

// The keys of the same file written key by key, each a changed value, so each
// write reads the file and replaces it synced.
void BM_SaveKeyByKey(benchmark::State& state)
{
    Program p;
    struct Key
    {
        QString section, key, value;
    };
    std::vector<Key> keys;
    const IniDocument doc = IniDocument::load(p.iniPath());
    QStringList sections = {"Fenster", "Konfiguration", "CityPlus"};
    for (int i = 0; i < kEntries; ++i)
        sections << entryName(i);
    for (const QString& s : sections)
        for (const IniDocument::KeyValue& kv : doc.readKeyValues(s))
            keys.push_back({s, kv.key, kv.value});
    IniFile ini(p.iniPath());
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (const Key& k : keys)
            if (!ini.writeString(k.section, k.key, k.value + QString::number(n % 2)))
                state.SkipWithError("write");
    }
    state.counters["writes"] = double(keys.size());
}
BENCHMARK(BM_SaveKeyByKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

bool writeFiles(const QString& folder)
{
    Program p;
    if (!QFile::copy(p.iniPath(), folder + QStringLiteral("/taktomat.INI"))) return false;
    QFile state(folder + QStringLiteral("/dialsim.state"));
    if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray text = "taktomat-dialsim 1\r\nnext\t1\r\n";
    for (int i = 0; i < kEntries; ++i)
        text += "entry\t" + entryName(i).toUtf8() + "\t3\t0\r\n";
    return state.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-files") == 0) return writeFiles(argv[2]) ? 0 : 1;
    return bench::run(argc, argv);
}
