// The log analysis on a real desktop: started from the meter's popup menu on
// the active log, the chart drawn, the table saved as CSV, the printer question shown.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "e2e/DesktopTest.h"
#include "e2e/ScreenGrab.h"
#include "log/LogLine.h"
#include "support/Polling.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const QString kTitle = QStringLiteral("Auswertix - taktomat.LOG");

// A few weeks of calls, billing months from the 15th.
QByteArray someCalls()
{
    static const char* const days[] = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
    QByteArray log = QByteArray(LogHeader) + "\r\n";
    for (QDate d(1999, 1, 4); d <= QDate(1999, 3, 12); d = d.addDays(3)) {
        const int minutes = 5 + d.day() % 40;
        const int units = 1 + minutes * 60 / 90;
        log += QByteArray(days[d.dayOfWeek() - 1]) + ' ' + d.toString("dd.MM.yyyy").toLatin1() +
               " 10:00:00 10:" + QByteArray::number(minutes).rightJustified(2, '0') +
               ":00 00:" + QByteArray::number(minutes).rightJustified(2, '0') + ":00 C V " +
               QByteArray::number(units).rightJustified(3, ' ') + ' ' +
               QString::number(units * 0.121, 'f', 2).replace('.', ',').toLatin1().rightJustified(6, ' ') +
               " Provider\r\n";
    }
    return log;
}

class AuswertixOnDesktop : public DesktopTest
{
protected:
    void TearDown() override
    {
        // Started by the meter, not by the test's process object: ended by its id.
        if (m_pid > 0) ::kill(pid_t(m_pid), SIGTERM);
    }

    // Right-click on the main window, "Logdatei&verwaltung", "&Auswertix starten".
    XWindowId startFromMenu()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!program->click(QPoint(40, 42), 3)) continue;
            throughout([] { return true; }, 400ms);
            program->xdotool({QStringLiteral("key"), QStringLiteral("v")});
            throughout([] { return true; }, 300ms);
            program->xdotool({QStringLiteral("key"), QStringLiteral("a")});
            XWindowId found = 0;
            if (eventually(
                    [&] {
                        for (const XWindowId w : desktop->stacking())
                            if (desktop->title(w) == kTitle && desktop->isViewable(w)) found = w;
                        return found != 0;
                    },
                    10s)) {
                m_pid = desktop->pidOf(found);
                return found;
            }
        }
        return 0;
    }

    bool keys(XWindowId window, const QString& keys)
    {
        desktop->requestActivation(window);
        if (!eventually([&] { return desktop->activeWindow() == window; }, 5s)) return false;
        return program->xdotool({QStringLiteral("key"), keys});
    }

    qint64 m_pid = 0;
};

} // namespace

TEST_F(AuswertixOnDesktop, StartedFromTheMenuDrawsTheChartAndSavesACsv)
{
    RunningProgram::Setup setup;
    // No print server: "Drucken" asks whether to print into a file.
    setup.environment = {{QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock")}};
    startProgram(setup);
    {
        QFile log(QDir(program->folder()).filePath("taktomat.LOG"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(someCalls());
        QFile ini(QDir(program->folder()).filePath("taktomat.INI"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[CityPlus]\r\nStartTag=15\r\n");
    }
    const XWindowId window = startFromMenu();
    ASSERT_NE(window, 0u) << "no window \"" << kTitle.toStdString() << "\"";
    screenshot(*desktop, window, "auswertix-summen.png");

    // The chart page: navy bars on white, a good part of the page.
    ASSERT_TRUE(keys(window, QStringLiteral("alt+i")));
    const QRect area = desktop->geometryOnRoot(window);
    int navy = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const QImage shot = grabScreen(*desktop, area);
            navy = 0;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (shot.pixel(x, y) == qRgb(0, 0, 0x80)) ++navy;
            return navy > shot.width() * shot.height() / 4 / 20;
        },
        10s))
        << navy << " navy samples";
    screenshot(*desktop, window, "auswertix-diagramm.png");

    // The CSV of the totals, under the name the save dialog offers.
    const QString csv = QDir(program->folder()).filePath("taktomat.csv");
    ASSERT_TRUE(keys(window, QStringLiteral("alt+s")));
    ASSERT_TRUE(keys(window, QStringLiteral("alt+c")));
    XWindowId dialog = 0;
    ASSERT_TRUE(eventually(
        [&] {
            for (const XWindowId w : desktop->stacking())
                if (desktop->title(w) == QStringLiteral("Tabelle als CSV-Datei speichern") &&
                    desktop->isViewable(w))
                    dialog = w;
            return dialog != 0;
        },
        10s));
    ASSERT_TRUE(keys(dialog, QStringLiteral("Return")));
    ASSERT_TRUE(eventually([&] { return QFile::exists(csv) && QFileInfo(csv).size() > 0; }, 10s));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Abrechnungszeitraum;Verbindungen;Dauer;Einheiten;DM;DM je Verbindung\r\n"
                                 "15.12.1998-14.01.1999;"))
        << bytes.left(200).constData();
    EXPECT_TRUE(bytes.contains("\r\nSumme;23;")) << bytes.constData();

    // The question over the open window shows on the screen; "Nein" by Escape closes it.
    const QImage screenBefore = grabWholeScreen(*desktop);
    ASSERT_TRUE(keys(window, QStringLiteral("alt+r")));
    XWindowId question = 0;
    ASSERT_TRUE(eventually(
        [&] {
            for (const XWindowId w : desktop->stacking())
                if (desktop->title(w) == QStringLiteral("Auswertix") && desktop->isViewable(w)) question = w;
            return question != 0;
        },
        10s));
    EXPECT_TRUE(paintedOnScreen(*desktop, question, screenBefore)) << "the printer question does not show";
    screenshot(*desktop, question, "auswertix-drucken.png");
    ASSERT_TRUE(keys(question, QStringLiteral("Escape")));
    EXPECT_TRUE(eventually([&] { return !desktop->isViewable(question); }, 5s));
}

} // namespace e2e
