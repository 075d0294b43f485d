// The program's windows as a user meets them on a real desktop: the viewer's
// summary after a click, modal windows that the window manager would minimise.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include "e2e/DesktopTest.h"
#include "e2e/ScreenGrab.h"
#include "support/Polling.h"

namespace e2e {
namespace {

const QByteArray kHeader = "WT: Datum:     Login:   Logout:  Dauer:   Z T GE: DM:    Verbindung:\r\n";

// Ten calls of March 1999, one unit each.
QByteArray tenEntries()
{
    QByteArray log = kHeader;
    for (int day = 1; day <= 10; ++day)
        log += "Mo. " + QByteArray::number(day).rightJustified(2, '0') +
               ".03.1999 10:00:00 10:01:00 00:01:00 C V   1   0,12 Provider\r\n";
    return log;
}

// "&Drucken", the last of the viewer's buttons on the right, in its client area.
const QPoint kDruckenButton(466, 179);

class WindowsOnDesktop : public DesktopTest
{
protected:
    void startWithLog(const QByteArray& log)
    {
        RunningProgram::Setup setup;
        // No print server: the printout goes to a PDF file.
        setup.environment = {{QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock")}};
        ASSERT_NO_FATAL_FAILURE(startProgram(setup));
        QFile file(QDir(program->folder()).filePath(QStringLiteral("taktomat.LOG")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(log);
    }


    // The program's icon inside the tray, 0 before it is docked.
    XWindowId trayIcon()
    {
        for (const XWindowId w : desktop->subtree(desktop->root()))
            if (desktop->wmClass(w).contains(QStringLiteral("trayer")))
                for (const XWindowId inner : desktop->subtree(w))
                    if (desktop->pidOf(inner) == program->pid() && desktop->hasProperty(inner, "_XEMBED_INFO") &&
                        desktop->isViewable(inner))
                        return inner;
        return 0;
    }

    // The program's tooltip on the screen, 0 while none shows.
    XWindowId toolTip()
    {
        for (const XWindowId w : desktop->subtree(desktop->root()))
            if (desktop->pidOf(w) == program->pid() && desktop->isViewable(w) &&
                desktop->atomNames(w, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
                return w;
        return 0;
    }

    // Screenshots go where TAKTOMAT_SCREENSHOTS points, to be looked at.
    void screenshot(XWindowId window, const char* name)
    {
        const QString folder = qEnvironmentVariable("TAKTOMAT_SCREENSHOTS");
        if (folder.isEmpty()) return;
        const XWindowId frame = desktop->topLevelAncestor(window);
        const QImage shot = grabScreen(*desktop, desktop->geometryOnRoot(frame ? frame : window));
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QLatin1String(name))));
    }

    // The log viewer opened from the popup menu, and active.
    void openActiveViewer(XWindowId* viewer)
    {
        *viewer = openFromPopupMenu(QStringLiteral("l"), QStringLiteral("Logdatei anzeigen / taktomat.LOG"));
        ASSERT_NE(*viewer, 0u) << qPrintable(program->output());
        desktop->requestActivation(*viewer);
        ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == *viewer; }, 5s));
    }

    bool minimised(XWindowId w)
    {
        return desktop->atomNames(w, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    }
};

TEST_F(WindowsOnDesktop, OneClickOnARowIsWhatTheViewerSumsAndPrints)
{
    ASSERT_NO_FATAL_FAILURE(startWithLog(tenEntries()));
    XWindowId viewer = 0;
    ASSERT_NO_FATAL_FAILURE(openActiveViewer(&viewer));

    // All ten entries are selected at opening; one click on a row in the
    // middle of the grid leaves that row alone.
    ASSERT_TRUE(program->click(viewer, QPoint(60, 100)));
    // "&Drucken" by the mouse too: a key let go in the grid would mend the
    // summary on its way.
    const QImage screenBefore = grabWholeScreen(*desktop);
    ASSERT_TRUE(program->click(viewer, kDruckenButton));
    const QString printed = printedToPdfFile(screenBefore);
    EXPECT_TRUE(printed.contains(QStringLiteral("Gesamt (1 Einträge):"))) << qPrintable(printed);
    EXPECT_EQ(printed.count(QStringLiteral("Provider")), 1) << qPrintable(printed);
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// The tariff overview, the options and the viewer: openbox offers a minimise
// button on every dialog; a modal window that is minimised comes back at once
// with the main window instead of taking the program out of reach.
TEST_F(WindowsOnDesktop, AModalWindowDoesNotStayMinimised)
{
    ASSERT_NO_FATAL_FAILURE(startWithLog(kHeader));
    struct Window
    {
        const char* key;
        QString title;
    };
    for (const Window& window : {Window{"t", QStringLiteral("Tarifübersicht")},
                                 Window{"o", QStringLiteral("Info/Optionen")},
                                 Window{"l", QStringLiteral("Logdatei anzeigen / taktomat.LOG")}}) {
        SCOPED_TRACE(window.title.toStdString());
        // The main window is back on top from the last one (its X window is made anew for that).
        ASSERT_TRUE(eventually(
            [&] {
                const XWindowId main = program->findMainWindow();
                return main && desktop->atomNames(main, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
            },
            5s));
        const XWindowId w = openFromPopupMenu(QString::fromLatin1(window.key), window.title);
        ASSERT_NE(w, 0u) << qPrintable(program->output());
        ASSERT_TRUE(program->xdotool({QStringLiteral("windowminimize"), QString::number(w)}));
        EXPECT_TRUE(eventually([&] { return !minimised(w) && desktop->isViewable(w); }, 5s));
        EXPECT_TRUE(eventually([&] { return desktop->activeWindow() == w; }, 5s));
        const XWindowId main = program->findMainWindow();
        EXPECT_TRUE(main != 0 && !minimised(main)) << "the main window stays hidden with it";
        desktop->requestActivation(w);
        ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == w; }, 5s));
        ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        ASSERT_TRUE(eventually([&] { return program->topLevelWindows(window.title).empty(); }, 5s));
    }
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// The tooltip of the tray icon carries the call's figures: while it is open it
// changes with them.
TEST_F(WindowsOnDesktop, TheTrayToolTipFollowsTheRunningCall)
{
    ASSERT_NO_FATAL_FAILURE(startWithLog(kHeader));
    XWindowId icon = 0;
    ASSERT_TRUE(eventually([&] { return (icon = trayIcon()) != 0; }, 10s)) << "no tray icon";
    ASSERT_TRUE(program->click(QPoint(16, 16))); // "manuell Starten"
    const QPoint centre = desktop->geometryOnRoot(icon).center();
    ASSERT_TRUE(program->xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())}));
    XWindowId tip = 0;
    ASSERT_TRUE(eventually([&] { return (tip = toolTip()) != 0; }, 10s)) << "no tooltip came up";
    const QImage first = grabScreen(*desktop, desktop->geometryOnRoot(tip));
    ASSERT_FALSE(first.isNull());
    // The online time in it moves on within two seconds.
    EXPECT_TRUE(eventually(
        [&] {
            const XWindowId now = toolTip();
            return now != 0 && grabScreen(*desktop, desktop->geometryOnRoot(now)) != first;
        },
        3s))
        << "the tooltip kept its first figures";
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// The hints of the always-on-top window show on hover, also while another
// program's window is the active one; zone 01802 shows "ewig" whole.
TEST_F(WindowsOnDesktop, HintsShowOnHoverWhileAnotherWindowIsActive)
{
    ASSERT_NO_FATAL_FAILURE(startWithLog(kHeader));
    ASSERT_TRUE(program->terminate());
    {
        QFile ini(QDir(program->folder()).filePath(QStringLiteral("taktomat.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Konfiguration]\r\nZone=01802\r\n");
    }
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    ASSERT_TRUE(program->click(QPoint(16, 16))); // "manuell Starten"
    throughout([] { return true; }, 1500ms);     // the tick shows "ewig"
    screenshot(program->window(), "main-window-ewig.png");

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("TAKTOMAT_TEST_DISPLAY"));
    other.setProcessEnvironment(env);
    other.start(QStringLiteral(WINDOW_HELPER), {});
    ASSERT_TRUE(other.waitForStarted(10000) && other.waitForReadyRead(10000));
    const XWindowId otherWindow = other.readLine().trimmed().toULong();
    ASSERT_NE(otherWindow, 0u);
    ASSERT_TRUE(eventually(
        [&] {
            if (desktop->activeWindow() == otherWindow) return true;
            desktop->requestActivation(otherWindow);
            return false;
        },
        5s));

    // The tariff letter, "S" with the hint "Servicenummer".
    const QPoint letter = program->geometry().topLeft() + QPoint(152, 37);
    // The mouse comes to rest on it, moved a pixel now and then as a hand does;
    // a hint waits for the mouse to rest.
    int step = 0;
    EXPECT_TRUE(eventually(
        [&] {
            if (toolTip() != 0) return true;
            const QPoint at = letter + QPoint(step++ % 2, 0);
            program->xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            return false;
        },
        8s, 1200ms))
        << "no hint while another window is active";
    EXPECT_EQ(desktop->activeWindow(), otherWindow);
    other.kill();
    other.waitForFinished(5000);
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

TEST_F(WindowsOnDesktop, TheAbbreviationsWindowBesideTheViewer)
{
    ASSERT_NO_FATAL_FAILURE(startWithLog(tenEntries()));
    XWindowId viewer = 0;
    ASSERT_NO_FATAL_FAILURE(openActiveViewer(&viewer));
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("alt+a")}));
    const XWindowId abk = waitForWindow(QStringLiteral("Abkürzungen"));
    ASSERT_NE(abk, 0u);
    EXPECT_EQ(desktop->geometryOnRoot(abk).size(), QSize(207, 233));
    throughout([] { return true; }, 300ms); // painted
    screenshot(abk, "abbreviations.png");
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
