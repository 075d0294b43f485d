// The window mode of a started program on a real X server with a real window
// manager: the program's window ends up iconified or maximised.
#include "platform/ProgramWindows.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "platform/PrivateXServerSuite.h"
#include "support/Polling.h"
// Xlib last (see X11TestWindow.h).
#include "support/X11TestWindow.h"

namespace {

// Reads up to 64 items of a window property, whatever its type. The result is empty when the call
// fails, when the window lacks the property or when its items are not 32 bits wide, so callers
// need no separate error path.
std::vector<unsigned long> longs(Display* d, Window w, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(d, w, x11test::atom(d, name), 0, 64, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, so a cast to a
        // 32-bit type would read halves.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        result.assign(values, values + items);
    }
    // The buffer is the caller's to free even when its format was not the wanted one, so this
    // stands outside the branch above.
    if (data) XFree(data);
    return result;
}

// The first item of WM_STATE, which the window manager sets, is the state. A window not taken over
// yet has no such property and counts as not iconic.
bool iconic(Display* d, Window w)
{
    const std::vector<unsigned long> state = longs(d, w, "WM_STATE");
    return !state.empty() && state[0] == IconicState;
}

bool maximized(Display* d, Window w)
{
    const std::vector<unsigned long> state = longs(d, w, "_NET_WM_STATE");
    const auto has = [&](const char* name) {
        return std::find(state.begin(), state.end(), x11test::atom(d, name)) != state.end();
    };
    // A window maximised in one direction alone does not count.
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// More than "not iconic": a window that is not managed yet fails here too. A maximised window can
// still pass, as WM_STATE has no value for maximised.
bool managedNormal(Display* d, Window w)
{
    const std::vector<unsigned long> state = longs(d, w, "WM_STATE");
    return !state.empty() && state[0] == NormalState;
}

class ProgramWindowsTest : public PrivateXServerSuite
{
protected:
    void SetUp() override
    {
        PrivateXServerSuite::SetUp();
        // A skip or a failed assertion in the base SetUp leaves just that function. Without this
        // check the next line could go through a null s_server.
        if (!ready()) return;
        m_display = XOpenDisplay(s_server->display().constData());
        ASSERT_NE(m_display, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp; the list is then empty and m_display
        // may be null.
        for (auto& p : m_programs) {
            p->kill();
            p->waitForFinished(5000);
        }
        if (m_display) XCloseDisplay(m_display);
    }

    // Starts the helper; its process (0 when it did not start).
    QProcess* startProgram(bool throughChild, bool namePid = true)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(s_server->environment());
        QStringList arguments;
        if (throughChild) arguments << QStringLiteral("--child");
        if (!namePid) arguments << QStringLiteral("--no-pid");
        p->start(QStringLiteral(WINDOW_HELPER), arguments);
        if (!p->waitForStarted(10000)) return nullptr;
        // The vector holds pointers, so the raw pointer handed out stays valid when later starts
        // make the vector grow.
        m_programs.push_back(std::move(p));
        return m_programs.back().get();
    }

    // The window the helper shows; 0 when none came.
    static Window windowOf(QProcess* p)
    {
        // Waits for a whole line, so that a number is not read half. A line that is no number
        // gives 0 as well.
        if (!p || !eventually([&] { return p->canReadLine(); })) return 0;
        return Window(p->readLine().trimmed().toULong());
    }

    Display* m_display = nullptr;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

struct ModeCase
{
    const char* name;
    ShellLauncher::WindowMode mode;
    bool throughChild;
    bool namePid = true;
};

// Asked for right after the start, before the program's window shows; a
// window of another program that shows meanwhile keeps its normal state.
TEST_F(ProgramWindowsTest, TheProgramsFirstWindowGetsTheModeAskedFor)
{
    const ModeCase cases[] = {{"minimised", ShellLauncher::WindowMode::Minimized, false},
                              {"maximised", ShellLauncher::WindowMode::Maximized, false},
                              {"minimised, window of a child", ShellLauncher::WindowMode::Minimized, true},
                              {"maximised, window of a child", ShellLauncher::WindowMode::Maximized, true},
                              {"minimised, no _NET_WM_PID", ShellLauncher::WindowMode::Minimized, false, false},
                              {"maximised, child, no _NET_WM_PID", ShellLauncher::WindowMode::Maximized, true,
                               false}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        X11ProgramWindows windows(s_server->display());
        QProcess* program = startProgram(c.throughChild, c.namePid);
        ASSERT_NE(program, nullptr);
        windows.applyWindowMode(program->processId(), c.mode);
        const Window window = windowOf(program);
        ASSERT_NE(window, 0u);
        const Window other = windowOf(startProgram(false));
        ASSERT_NE(other, 0u);
        const auto wanted = [&, w = window] {
            return c.mode == ShellLauncher::WindowMode::Minimized ? iconic(m_display, w) : maximized(m_display, w);
        };
        EXPECT_TRUE(eventually(wanted));
        // The order matters: a window not yet managed is neither iconic nor maximised and would
        // pass the next check for nothing. Only once the window manager has given it the normal
        // state does that check say something, and it is still needed to rule out maximised.
        EXPECT_TRUE(eventually([&, w = other] { return managedNormal(m_display, w); }));
        EXPECT_FALSE(iconic(m_display, other) || maximized(m_display, other));
        EXPECT_TRUE(eventually([&] { return windows.watchedCount() == 0; })) << "the watch ends with the window";
    }
}

// Normal asks for nothing; a program that never shows a window is given up.
TEST_F(ProgramWindowsTest, NormalAsksNothingAndAWindowlessProgramIsGivenUp)
{
    X11ProgramWindows windows(s_server->display());
    QProcess* program = startProgram(false);
    ASSERT_NE(program, nullptr);
    windows.applyWindowMode(program->processId(), ShellLauncher::WindowMode::Normal);
    // Read at once, without polling: the request must not have been registered even for a moment.
    EXPECT_EQ(windows.watchedCount(), 0);
    const Window window = windowOf(program);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually([&] { return managedNormal(m_display, window); }));

    QProcess silent;
    silent.start(QStringLiteral("sleep"), {"60"});
    ASSERT_TRUE(silent.waitForStarted(10000));
    windows.applyWindowMode(silent.processId(), ShellLauncher::WindowMode::Maximized);
    EXPECT_EQ(windows.watchedCount(), 1);
    // The limit is the watch time plus 5 s, so the polling outlasts the watch it waits for.
    EXPECT_TRUE(eventually([&] { return windows.watchedCount() == 0; },
                           std::chrono::milliseconds(X11ProgramWindows::WatchMs) + 5s));
    silent.kill();
    silent.waitForFinished(5000);
}

// Without an X server of its own to reach (offscreen), nothing is watched.
TEST(ProgramWindows, OffscreenWatchesNothing)
{
    X11ProgramWindows windows;
    // Our own pid names a process that surely runs, so a count of 0 cannot come from a dead one.
    windows.applyWindowMode(qint64(getpid()), ShellLauncher::WindowMode::Minimized);
    EXPECT_EQ(windows.watchedCount(), 0);
}

} // namespace
