// CPU time of one tick of a running call (Timer1Timer), without and with a unit
// step, on the main window with every platform service replaced by its test
// fake (tray, dialogs, sound, window titles) and the clock moved by hand.
//
// Without a step: each call is ticked through its first unit, 988 ms a tick,
// and restarted (untimed) before the tick that would step, so every timed tick
// is an ordinary one: time, countdown, tooltip, title bar, warning colour (the
// one tick per unit that turns the countdown red is among them, as in real use).
// With a step: each tick comes just after the end of the current unit, so every
// timed tick charges one unit; the call is restarted (untimed) every 40 units,
// before the tariff period of 10:00 ends. With the log on, a step rewrites the
// interim file; the log-off variant and BM_InterimFileWrite show that part.
//
// BM_TickWithoutStepX11Titles uses the real title-bar backend against a window
// on the X server named by TAKTOMAT_TEST_DISPLAY (skipped without one).
#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "BenchMain.h"
#include "support/FrmMainAccess.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "support/FakeDesktop.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

namespace {

constexpr int kTicksPerUnit = 88; // 88 x 988 ms stay within a 90-second unit
constexpr int kStepsPerCall = 40; // 10:00 + 40 x 90 s stays before 12:00

// A main window in a temporary program folder, a manual call running in City
// Call on Tuesday 16.03.1999 from 10:00.
class RunningCall : public FakeDesktop
{
public:
    explicit RunningCall(bool log)
    {
        apppaths::setProgramPathForTests(m_dir.filePath(QStringLiteral("taktomat")));
        titles.addWindow(42, QStringLiteral("Editor"), true);
        FrmMainStart start;
        main = std::make_unique<TFrmMain>(start);
        timer(*main, "Timer1")->stop(); // the benchmark ticks
        main->show();
        call(*main).LogEnabled = log;
        startCall();
    }
    ~RunningCall()
    {
        main.reset();
        apppaths::setProgramPathForTests(QString());
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

    void restart()
    {
        stopCall();
        startCall();
        // The fakes record every call; keep that from growing without bound.
        tray.calls.clear();
        titles.titlesSet.clear();
        player.played.clear();
        dialogs.messages.clear();
    }

    std::unique_ptr<TFrmMain> main;

private:
    void startCall()
    {
        clock.set(datetime::encodeDate(1999, 3, 16) + datetime::encodeTime(10, 0, 0));
        startStopButton(*main)->setChecked(true);
        main->BtnStartStopClick(startStopButton(*main));
    }
    void stopCall()
    {
        startStopButton(*main)->setChecked(false);
        main->BtnStartStopClick(startStopButton(*main));
    }

    QTemporaryDir m_dir;
};

// Ticks that never reach the end of the unit; counts steps that happen anyway.
void tickWithoutStep(benchmark::State& state, RunningCall& call)
{
    int ticks = 0;
    long steps = 0;
    for (auto _ : state) {
        if (ticks == kTicksPerUnit) {
            state.PauseTiming();
            call.restart();
            ticks = 0;
            state.ResumeTiming();
        }
        const int units = FrmMainTestAccess::call(*call.main).Units;
        call.clock.advanceMs(988);
        call.main->Timer1Timer();
        steps += FrmMainTestAccess::call(*call.main).Units - units;
        ++ticks;
    }
    if (steps != 0) state.SkipWithError("a unit step happened");
}

void BM_TickWithoutStep(benchmark::State& state)
{
    RunningCall call(true);
    tickWithoutStep(state, call);
}
BENCHMARK(BM_TickWithoutStep);

void BM_TickWithStep(benchmark::State& state)
{
    RunningCall call(state.range(0) != 0);
    int stepsInCall = 0;
    long steps = 0;
    for (auto _ : state) {
        if (stepsInCall == kStepsPerCall) {
            state.PauseTiming();
            call.restart();
            stepsInCall = 0;
            state.ResumeTiming();
        }
        const int units = FrmMainTestAccess::call(*call.main).Units;
        // Half a second past the end of the unit, as a tick comes after it.
        call.clock.set(FrmMainTestAccess::call(*call.main).StartTime +
                       FrmMainTestAccess::call(*call.main).UnitEnd + 0.5 * double(OneSecond));
        call.main->Timer1Timer();
        steps += FrmMainTestAccess::call(*call.main).Units - units;
        ++stepsInCall;
    }
    state.counters["steps_per_tick"] = double(steps) / double(state.iterations());
    if (steps != state.iterations()) state.SkipWithError("not every tick stepped");
}
BENCHMARK(BM_TickWithStep)->ArgName("log")->Arg(1)->Arg(0);

// The interim file rewrite of a unit step on its own.
void BM_InterimFileWrite(benchmark::State& state)
{
    RunningCall call(true);
    const TCallState& record = FrmMainTestAccess::call(*call.main);
    CallEffect interim;
    interim.kind = CallEffect::Kind::WriteInterim;
    interim.file = record.LogFileName;
    interim.entry = {record.StartTime,
                     QStringLiteral("00:00:01"),
                     QStringLiteral("C"),
                     QStringLiteral("V"),
                     1,
                     QStringLiteral("0,12"),
                     QString()};
    for (auto _ : state)
        call.main->WriteLogEntry(interim);
    if (!FrmMainTestAccess::call(*call.main).LogEnabled)
        state.SkipWithError("the interim file could not be written");
}
BENCHMARK(BM_InterimFileWrite);

void BM_TickWithoutStepX11Titles(benchmark::State& state)
{
    const QByteArray displayName = qgetenv("TAKTOMAT_TEST_DISPLAY");
    if (displayName.isEmpty()) {
        state.SkipWithError("TAKTOMAT_TEST_DISPLAY names no X server with a window manager");
        return;
    }
    // A foreign window, active, for the real title backend.
    X11TestWindow editor(displayName, QRect(600, 600, 300, 100), "Editor");
    if (!editor.activate()) {
        state.SkipWithError("the window manager did not activate the test window");
        return;
    }
    RunningCall call(true);
    X11ForeignTitleBar titles(displayName);
    const ForeignTitleBar::Replacement real(titles);
    tickWithoutStep(state, call);
    call.main->RestoreTitleBar();
}
BENCHMARK(BM_TickWithoutStepX11Titles);

} // namespace

int main(int argc, char** argv)
{
    bench::dropRaiseNotes();
    return bench::runWithApplication(argc, argv);
}
