// The program on a Wayland session: it runs through XWayland, as an X client
// whose window stays on top and whose title-bar display reaches other X clients.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "e2e/RunningProgram.h"
#include "e2e/ScreenGrab.h"
#include "e2e/WestonSession.h"
#include "e2e/X11Desktop.h"
#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

namespace e2e {
namespace {

// Where the picture of the window lies in the screenshot, if anywhere.
std::optional<QPoint> find(const QImage& screen, const QImage& window)
{
    if (screen.isNull() || window.isNull()) return std::nullopt;
    const QImage s = screen.convertToFormat(QImage::Format_RGB32);
    const QImage w = window.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + w.height() <= s.height(); ++y)
        for (int x = 0; x + w.width() <= s.width(); ++x) {
            bool same = true;
            for (int row = 0; row < w.height() && same; ++row) {
                const auto* a = reinterpret_cast<const QRgb*>(s.constScanLine(y + row)) + x;
                const auto* b = reinterpret_cast<const QRgb*>(w.constScanLine(row));
                for (int col = 0; col < w.width() && same; ++col)
                    same = (a[col] & 0xffffff) == (b[col] & 0xffffff);
            }
            if (same) return QPoint(x, y);
        }
    return std::nullopt;
}

// More than one colour: something has been drawn.
bool drawn(const QImage& image)
{
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

int whitePixels(const QImage& screen)
{
    int count = 0;
    const QImage s = screen.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < s.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(s.constScanLine(y));
        for (int x = 0; x < s.width(); ++x)
            count += (line[x] & 0xffffff) == 0xffffff;
    }
    return count;
}

class WaylandSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = WestonSession::missingTools(); !missing.isEmpty())
            GTEST_SKIP() << qPrintable(missing);
        QString why;
        ASSERT_TRUE(weston.start(&why)) << qPrintable(why);
    }

    // A user's Wayland session, with no platform chosen for Qt.
    QMap<QString, QString> sessionEnvironment() const
    {
        return {{QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay()},
                {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                {QStringLiteral("QT_QPA_PLATFORM"), QString()}};
    }

    int dialsim(const QStringList& verb)
    {
        QProcess p;
        p.start(QStringLiteral(DIALSIM_BINARY), QStringList{simFile} + verb);
        return p.waitForFinished(10000) ? p.exitCode() : -1;
    }

    WestonSession weston;
    QTemporaryDir simDir;
    QString simFile = simDir.filePath(QStringLiteral("dialup.sim"));
};

TEST_F(WaylandSession, ProgramIsAnXClientOnTopWritingForeignTitlesWithoutWarnings)
{
    // The first X client makes weston start XWayland.
    X11Desktop desktop(weston.xDisplay());
    ASSERT_TRUE(desktop.isOpen()) << "XWayland did not start; weston's log: " << qPrintable(weston.log());
    ASSERT_EQ(dialsim({"init"}), 0);
    RunningProgram::Setup setup;
    setup.dialUp = QStringLiteral("sim:") + simFile;
    setup.environment = sessionEnvironment();
    RunningProgram program(desktop, weston.xDisplay(), setup);
    QString why;
    ASSERT_TRUE(program.start(&why)) << qPrintable(why);
    EXPECT_EQ(desktop.wmClass(program.window()), QStringList({"taktomat", "Taktomat Pro"}));

    // On top: a window that comes later, as large as the screen, leaves the
    // program's window in sight.
    X11TestWindow cover(desktop.display(), QRect(0, 0, 1024, 768), "Decke");
    QImage window;
    QImage screen;
    // The window's own picture is taken again each time: it may be mapped
    // before the program has drawn into it.
    EXPECT_TRUE(eventually(
        [&] {
            window = grabWindow(desktop, program.window());
            screen = weston.screenshot();
            return drawn(window) && whitePixels(screen) > 1024 * 768 / 2 && find(screen, window);
        },
        10s))
        << "the program's window is not in sight above a later window";
    if (HasFailure()) {
        screen.save(QStringLiteral("wayland-session-screen.png"));
        window.save(QStringLiteral("wayland-session-window.png"));
    }

    // The title-bar display writes into the active X client's title. Without a
    // seat weston never focuses a window, so the test names the active window
    // on the root as the window manager does on focus.
    X11TestWindow editor(desktop.display(), QRect(300, 300, 400, 200), "Fremdfenster", {.withOurPid = true});
    const unsigned long active = editor.window();
    XChangeProperty(desktop.display(), desktop.root(), x11test::atom(desktop.display(), "_NET_ACTIVE_WINDOW"),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&active), 1);
    XSync(desktop.display(), False);
    ASSERT_EQ(dialsim({"up", "Uni Regio"}), 0);
    const QRegularExpression withFigures(
        QStringLiteral("^\\d+,\\d\\d DM / \\d\\d:\\d\\d:\\d\\d    Fremdfenster$"));
    EXPECT_TRUE(eventually([&] { return withFigures.match(editor.title()).hasMatch(); }, 10s))
        << qPrintable(editor.title());
    ASSERT_EQ(dialsim({"down", "Uni Regio"}), 0);
    EXPECT_TRUE(eventually([&] { return editor.title() == QStringLiteral("Fremdfenster"); }, 10s))
        << qPrintable(editor.title());

    EXPECT_TRUE(program.terminate());
    EXPECT_EQ(program.output(), QString()) << "the program warned on a Wayland session";
}

// A Wayland session without XWayland: the program says so in German and ends.
TEST_F(WaylandSession, WithoutAnXServerTheProgramSaysSoAndEnds)
{
    QTemporaryDir home, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay());
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TAKTOMAT_HOME"), home.path());
    env.insert(QStringLiteral("TAKTOMAT_DIALUP"), QStringLiteral("none"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAKTOMAT_BINARY), {});
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program runs on without an X server";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(
        errors.startsWith(QStringLiteral("Taktomat Pro braucht einen X-Server (unter Wayland: XWayland)")))
        << qPrintable(errors);
    EXPECT_EQ(errors.count(u'\n'), 1) << qPrintable(errors);
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

} // namespace
} // namespace e2e
