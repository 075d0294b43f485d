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

#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "app/FrmMain.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "support/FakeDesktop.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
        start.exitIfRunning = false;
        start.tray = &tray;
        main = std::make_unique<TFrmMain>(start);
        main->Timer1->stop(); // the benchmark ticks
        main->show();
        main->Call.LogEnabled = log;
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
        main->BtnStartStop->setChecked(true);
        main->BtnStartStopClick(main->BtnStartStop);
    }
    void stopCall()
    {
        main->BtnStartStop->setChecked(false);
        main->BtnStartStopClick(main->BtnStartStop);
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
        const int units = call.main->Call.Units;
        call.clock.advanceMs(988);
        call.main->Timer1Timer();
        steps += call.main->Call.Units - units;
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
        const int units = call.main->Call.Units;
        // Half a second past the end of the unit, as a tick comes after it.
        call.clock.set(call.main->Call.StartTime + call.main->Call.UnitEnd + 0.5 * double(OneSecond));
        call.main->Timer1Timer();
        steps += call.main->Call.Units - units;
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
    for (auto _ : state)
        call.main->WriteLogEntry(false);
    if (!call.main->Call.LogEnabled) state.SkipWithError("the interim file could not be written");
}
BENCHMARK(BM_InterimFileWrite);

// A foreign window on a real X server, active, for the real title backend.
class X11Editor
{
public:
    explicit X11Editor(const QByteArray& displayName) : m_display(XOpenDisplay(displayName.constData()))
    {
        if (!m_display) return;
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 600, 600, 300, 100, 0, 0, 0xffffff);
        const QByteArray title("Editor");
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.constData()), title.size());
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~X11Editor()
    {
        if (!m_display) return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    X11Editor(const X11Editor&) = delete;
    X11Editor& operator=(const X11Editor&) = delete;

    // Asks the window manager to activate the window; true once it is active.
    bool activate()
    {
        if (!m_display) return false;
        const Window root = DefaultRootWindow(m_display);
        const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = m_window;
        e.xclient.message_type = active;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // as a pager asks
        XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        for (int i = 0; i < 250; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            bool isActive = false;
            if (XGetWindowProperty(m_display, root, active, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1)
                isActive = reinterpret_cast<unsigned long*>(data)[0] == m_window;
            if (data) XFree(data);
            if (isActive) return true;
            usleep(20000);
        }
        return false;
    }

private:
    Display* m_display;
    Window m_window = 0;
};

void BM_TickWithoutStepX11Titles(benchmark::State& state)
{
    const QByteArray displayName = qgetenv("TAKTOMAT_TEST_DISPLAY");
    if (displayName.isEmpty()) {
        state.SkipWithError("TAKTOMAT_TEST_DISPLAY names no X server with a window manager");
        return;
    }
    X11Editor editor(displayName);
    if (!editor.activate()) {
        state.SkipWithError("the window manager did not activate the test window");
        return;
    }
    RunningCall call(true);
    X11ForeignTitleBar titles(displayName);
    ForeignTitleBar::setInstance(&titles);
    tickWithoutStep(state, call);
    call.main->RestoreTitleBar();
    ForeignTitleBar::setInstance(&call.titles);
}
BENCHMARK(BM_TickWithoutStepX11Titles);

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform cannot raise the stay-on-top window and says so at
// every start of the window; that says nothing about the tick.
void withoutRaiseNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support raise()"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(withoutRaiseNotes);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
