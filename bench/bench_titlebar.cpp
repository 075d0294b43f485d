// One tick's worth of calls to the real title-bar backend, as the main window
// makes them while a call runs: the foreground window, its title, and the title
// with the figures in front. The X server is a private Xvfb with openbox and
// one foreign window, active, created by a connection of this process that
// plays the other application.
//
// BM_TitleBarTick/changing:1: nothing changes between ticks but our figures,
// as in a running call; changing:0 writes the same text every tick.
// BM_TitleBarTickForeignRename: the application renames its window before every
// tick (untimed), once our last title has reached the server: the worst case
// for anything the backend remembers. gap_us is how long before the tick that
// happens; "stale" is the share of ticks that still saw the old title.
// BM_XRoundTrip: one XSync on a connection of its own, for scale.
//
// Needs Xvfb, openbox and xprop; skipped without them.
#include <benchmark/benchmark.h>

#include <vector>

#include <unistd.h>

#include <QCoreApplication>

#include "BenchMain.h"
#include "shell/TitleBarDisplay.h"
#include "platform/ForeignTitleBar.h"
#include "platform/PrivateXServer.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

namespace {

PrivateXServer* g_server = nullptr;
QString g_serverError;

// The other application: one top-level window, mapped and activated through
// the window manager.
X11TestWindow foreignApp()
{
    return X11TestWindow(g_server->display(), QRect(100, 100, 300, 100), "Editor - notiz.txt");
}

// Polls the window's title as the server has it, bounded.
bool waitForTitle(const X11TestWindow& app, const QByteArray& utf8Title)
{
    Display* d = app.display();
    const Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    for (int i = 0; i < 100000; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool same = false;
        if (XGetWindowProperty(d, app.window(), netWmName, 0, 4096, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data)
            same = QByteArray(reinterpret_cast<const char*>(data), int(items)) == utf8Title;
        if (data) XFree(data);
        if (same) return true;
    }
    return false;
}

bool serverReady(benchmark::State& state)
{
    if (g_server) return true;
    state.SkipWithError(qPrintable(g_serverError));
    return false;
}

// The figures in front change every tick, as the online time does.
QString figures(long tick)
{
    const long seconds = tick % 86400;
    return QStringLiteral("3 GE / 0,36 DM / %1:%2:%3 / 0:58")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void BM_TitleBarTick(benchmark::State& state)
{
    if (!serverReady(state)) return;
    X11TestWindow app = foreignApp();
    if (!app.activate()) {
        state.SkipWithError("the window manager did not activate the foreign window");
        return;
    }
    X11ForeignTitleBar titles(g_server->display());
    // The texts are made outside the timed part: they are the tick's business.
    std::vector<QString> texts;
    for (long i = 0; i < 1000; ++i)
        texts.push_back(figures(i));
    const bool changing = state.range(0) != 0;
    long tick = 0;
    long missed = 0;
    const ForeignTitleBar::Replacement real(titles);
    TitleBarDisplay display;
    for (auto _ : state) {
        display.show(texts[changing ? std::size_t(tick % 1000) : 0]);
        if (display.window() != app.window()) ++missed;
        ++tick;
    }
    display.restore();
    if (missed) state.SkipWithError("the foreign window was not found or had no title");
}
BENCHMARK(BM_TitleBarTick)->ArgName("changing")->Arg(1)->Arg(0);

void BM_TitleBarTickForeignRename(benchmark::State& state)
{
    if (!serverReady(state)) return;
    X11TestWindow app = foreignApp();
    if (!app.activate()) {
        state.SkipWithError("the window manager did not activate the foreign window");
        return;
    }
    X11ForeignTitleBar titles(g_server->display());
    long tick = 0;
    long stale = 0;
    QByteArray written;
    for (auto _ : state) {
        state.PauseTiming();
        // The application renames after our last title has reached the server,
        // as it does when it renames between two ticks, not during one.
        if (!written.isEmpty() && !waitForTitle(app, written)) {
            state.SkipWithError("our title never reached the server");
            break;
        }
        const QString own = QStringLiteral("Editor - %1.txt").arg(tick);
        app.rename(own.toUtf8());
        const QString text = figures(tick);
        if (state.range(0) > 0) usleep(useconds_t(state.range(0)));
        state.ResumeTiming();
        const ForeignTitleBar::WindowId window = titles.foregroundTopLevel();
        const std::optional<QString> title = titles.title(window);
        if (title != own) ++stale;
        if (title) {
            // The application's own title carries no prefix of ours.
            const QString shown = text + QStringLiteral("    ") + *title;
            titles.setTitle(window, shown);
            written = shown.toUtf8();
        }
        ++tick;
    }
    state.counters["stale"] = benchmark::Counter(double(stale), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleBarTickForeignRename)->ArgName("gap_us")->Arg(0)->Arg(1000);

void BM_XRoundTrip(benchmark::State& state)
{
    if (!serverReady(state)) return;
    Display* d = XOpenDisplay(g_server->display().constData());
    if (!d) {
        state.SkipWithError("cannot open the display");
        return;
    }
    for (auto _ : state)
        XSync(d, False);
    XCloseDisplay(d);
}
BENCHMARK(BM_XRoundTrip);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_serverError = PrivateXServer::missingTools(false);
    PrivateXServer server;
    if (g_serverError.isEmpty() && server.start(false, &g_serverError)) g_server = &server;
    const int status = bench::run(argc, argv);
    g_server = nullptr;
    return status;
}
