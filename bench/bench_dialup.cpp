// The simulated dial-up service and the tick that watches it.
//
// BM_SimPoll: one poll of the connection monitor's kind (list the connections,
// read the first one's status) of a state file with 3 entries and one connected
// connection that did not change since the last poll: one stat() and the kept
// state. BM_SimPollAfterChange: the same poll right after another process
// replaced the file, so it is read and parsed again.
//
// BM_TickWithConnection: one tick (Timer1Timer) of a call that the monitor
// started for a connection of the simulated service, without unit step, on the
// main window with the test fakes; BM_TickManualCall is the same tick of a call
// started by hand (no poll), measured in the same run for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "BenchMain.h"
#include "dialup/DialSimCommand.h"
#include "dialup/SimDialUpService.h"
#include "dialup/SimStateFile.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "support/FakeDesktop.h"
#include "support/FrmMainAccess.h"

namespace {

constexpr int kTicksPerUnit = 88; // 88 x 988 ms stay within a 90-second unit

// taktomat-dialsim in this process.
bool dialsim(const QString& file, const QStringList& verb)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    return dialsim::run(QStringList{file} + verb, o, e, 0) == dialsim::Done;
}

class SimFile
{
public:
    SimFile() { m_ok = dialsim(path, {"init"}) && dialsim(path, {"up", "T-Online"}); }
    bool ok() const { return m_ok; }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dialup.sim"));

private:
    bool m_ok = false;
};

bool pollOnce(DialUpService& service)
{
    const auto listed = service.connections();
    if (listed.empty()) return false;
    const auto status = service.status(listed.front().handle);
    return status && status->connected;
}

void BM_SimPoll(benchmark::State& state)
{
    SimFile file;
    SimDialUpService service(file.path);
    if (!file.ok() || !pollOnce(service)) {
        state.SkipWithError("the simulated connection is not listed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pollOnce(service));
}
BENCHMARK(BM_SimPoll);

void BM_SimPollAfterChange(benchmark::State& state)
{
    SimFile file;
    SimDialUpService service(file.path);
    const SimState demo = simfile::read(file.path).state;
    bool ok = file.ok();
    for (auto _ : state) {
        state.PauseTiming();
        ok = ok && simfile::replace(file.path, demo, nullptr) == simfile::Outcome::Ok;
        state.ResumeTiming();
        ok = pollOnce(service) && ok;
    }
    if (!ok) state.SkipWithError("the simulated connection was not seen after a change");
}
BENCHMARK(BM_SimPollAfterChange);

// A main window on the simulated service in a temporary program folder; the
// call runs from Tuesday 16.03.1999 10:00 in City Call.
class WatchedCall : public FakeDesktop
{
public:
    explicit WatchedCall(bool manual) : m_manual(manual)
    {
        apppaths::setProgramPathForTests(m_dir.filePath(QStringLiteral("taktomat")));
        FrmMainStart start;
        clock.set(datetime::encodeDate(1999, 3, 16) + datetime::encodeTime(10, 0, 0));
        main = std::make_unique<TFrmMain>(start);
        timer(*main, "Timer1")->stop(); // the benchmark ticks
        main->show();
        m_ok = m_file.ok() && startCall();
    }
    ~WatchedCall()
    {
        main.reset();
        apppaths::setProgramPathForTests(QString());
    }
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;

    bool ok() const { return m_ok; }

    bool restart()
    {
        stopCall();
        tray.calls.clear();
        player.played.clear();
        return startCall();
    }

    std::unique_ptr<TFrmMain> main;

private:
    bool startCall()
    {
        clock.set(datetime::encodeDate(1999, 3, 16) + datetime::encodeTime(10, 0, 0));
        if (m_manual) {
            startStopButton(*main)->setChecked(true);
            main->BtnStartStopClick(startStopButton(*main));
        } else {
            // Noticed on one tick, logged in on the next.
            if (!dialsim(m_file.path, {"up", "T-Online"})) return false;
            main->Timer1Timer();
            main->Timer1Timer();
        }
        return call(*main).Online;
    }
    void stopCall()
    {
        if (m_manual) {
            startStopButton(*main)->setChecked(false);
            main->BtnStartStopClick(startStopButton(*main));
        } else {
            dialsim(m_file.path, {"down", "T-Online"});
            main->Timer1Timer();
        }
    }

    bool m_manual;
    bool m_ok = false;
    QTemporaryDir m_dir;
    SimFile m_file;
    SimDialUpService m_service{m_file.path};
    DialUpService::Replacement m_installed{m_service};
};

void tickWithoutStep(benchmark::State& state, bool manual)
{
    WatchedCall watched(manual);
    if (!watched.ok()) {
        state.SkipWithError("no call started");
        return;
    }
    int ticks = 0;
    long steps = 0;
    bool online = true;
    for (auto _ : state) {
        if (ticks == kTicksPerUnit) {
            state.PauseTiming();
            online = watched.restart() && online;
            ticks = 0;
            state.ResumeTiming();
        }
        const int units = call(*watched.main).Units;
        watched.clock.advanceMs(988);
        watched.main->Timer1Timer();
        steps += call(*watched.main).Units - units;
        online = online && call(*watched.main).Online;
        ++ticks;
    }
    if (steps != 0) state.SkipWithError("a unit step happened");
    if (!online) state.SkipWithError("the call ended during the ticks");
}

void BM_TickWithConnection(benchmark::State& state)
{
    tickWithoutStep(state, false);
}
BENCHMARK(BM_TickWithConnection);

void BM_TickManualCall(benchmark::State& state)
{
    tickWithoutStep(state, true);
}
BENCHMARK(BM_TickManualCall);

} // namespace

int main(int argc, char** argv)
{
    bench::dropRaiseNotes();
    return bench::runWithApplication(argc, argv);
}
