// The log viewer of the real program on a real desktop: opened from the popup
// menu on a log of a few hundred entries, "L&fd. Monat" pressed, closed with OK.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QImage>

#include "e2e/DesktopTest.h"
#include "support/Polling.h"
#include "e2e/ScreenGrab.h"

namespace e2e {
namespace {

const QString kTitle = QStringLiteral("Logdatei anzeigen / taktomat.LOG");
const QByteArray kHeader = "WT: Datum:     Login:   Logout:  Dauer:   Z T GE: DM:    Verbindung:\r\n";

// Three calls a day from 1 January to 16 March 1999.
QByteArray fewHundredEntries(int* count)
{
    // As a German system writes them: the viewer shows the file's text as it is.
    static const char* const days[] = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
    QByteArray log = kHeader;
    *count = 0;
    QDate d(1999, 1, 1);
    for (; d <= QDate(1999, 3, 16); d = d.addDays(1)) {
        for (int call = 0; call < 3; ++call) {
            const int minutes = 3 + (d.day() * 7 + call * 13) % 50;
            const int units = 1 + minutes / 2;
            log +=
                QByteArray(days[d.dayOfWeek() - 1]) + ' ' + d.toString("dd.MM.yyyy").toLatin1() + ' ' +
                QByteArray::number(9 + call * 4).rightJustified(2, '0') + ":00:00 " +
                QByteArray::number(9 + call * 4).rightJustified(2, '0') + ':' +
                QByteArray::number(minutes).rightJustified(2, '0') +
                ":00 00:" + QByteArray::number(minutes).rightJustified(2, '0') + ":00 C " +
                (call == 0 ? "V" : "N") + ' ' + QByteArray::number(units).rightJustified(3, ' ') + ' ' +
                QString::number(units * 0.121, 'f', 2).replace('.', ',').toLatin1().rightJustified(6, ' ') +
                (call == 2 ? " Provider" : " T-Online") + "\r\n";
            ++*count;
        }
    }
    return log;
}

class LogViewerOnDesktop : public DesktopTest
{
protected:
    // Right-click on the main window, "&Logdatei anzeigen..." by its accelerator.
    XWindowId open() { return openFromPopupMenu(QStringLiteral("l"), kTitle); }


    bool mainWindowOnTop()
    {
        const XWindowId w = desktop->findWindow(program->pid(), QStringLiteral("Taktomat"));
        return w && desktop->atomNames(w, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }
};

TEST_F(LogViewerOnDesktop, OpensFromTheMenuOnAFewHundredEntries)
{
    RunningProgram::Setup setup;
    // No print server: the printout below goes to a PDF file.
    setup.environment = {{QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock")}};
    ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    int entries = 0;
    {
        QFile log(QDir(program->folder()).filePath("taktomat.LOG"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write(fewHundredEntries(&entries));
    }
    ASSERT_GT(entries, 200);
    ASSERT_TRUE(eventually([&] { return mainWindowOnTop(); }, 5s));

    const XWindowId w = open();
    ASSERT_NE(w, 0u) << "the menu item opened no viewer; output: " << qPrintable(program->output());
    const QRect area = desktop->geometryOnRoot(w);
    EXPECT_GE(area.width(), 464);
    EXPECT_GE(area.height(), 285);
    // Framed: the main window leaves the top while the viewer is open.
    EXPECT_TRUE(eventually([&] { return !mainWindowOnTop(); }, 5s));

    // "L&fd. Monat" by its accelerator: the March entries.
    desktop->requestActivation(w);
    ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == w; }, 5s));
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("alt+f")}));
    throughout([] { return true; }, 500ms);

    const QString folder = qEnvironmentVariable("TAKTOMAT_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        const XWindowId frame = desktop->topLevelAncestor(w);
        const QImage shot = grabScreen(*desktop, desktop->geometryOnRoot(frame ? frame : w));
        EXPECT_TRUE(shot.save(QDir(folder).filePath("log-viewer.png")));
    }

    // What the button selected, as the printout shows it: the 48 March entries.
    const QImage screenBefore = grabWholeScreen(*desktop);
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("alt+d")}));
    const QString printed = printedToPdfFile(screenBefore);
    EXPECT_TRUE(printed.contains(QStringLiteral("Logdatei vom 01.03.99 bis 16.03.99"))) << qPrintable(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Gesamt (48 Einträge):"))) << qPrintable(printed);
    EXPECT_FALSE(printed.contains(QStringLiteral("28.02.1999"))) << qPrintable(printed);

    // OK closes it; the viewer keeps its size in the settings file, the main window is on top again.
    ASSERT_TRUE(program->pressReturn(w));
    EXPECT_TRUE(eventually([&] { return program->topLevelWindows(kTitle).empty(); }, 5s));
    EXPECT_TRUE(eventually([&] { return program->read("taktomat.INI").contains("Log_Width="); }, 5s))
        << program->read("taktomat.INI").constData();
    EXPECT_TRUE(eventually([&] { return mainWindowOnTop(); }, 5s));
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
