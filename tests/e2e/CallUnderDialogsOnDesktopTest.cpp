// The real program on the simulated dial-up service while one of its modal
// windows is open: the tick goes on under the redial countdown and under the
// name query, and a call that is quit keeps the user's settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "e2e/DialSimDesktopTest.h"
#include "e2e/LogLineParsing.h"
#include "log/LogLine.h"
#include "support/Polling.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const QString kLog = QStringLiteral("taktomat.LOG");
const QString kInterim = QStringLiteral("taktomat.ERR");
const QString kIni = QStringLiteral("taktomat.INI");

class CallUnderDialogs : public DialSimDesktopTest
{
protected:
    // Starts the program once to get its folder, puts the settings file there
    // and starts it again.
    void startWithIni(const QByteArray& ini)
    {
        ASSERT_NO_FATAL_FAILURE(startProgram(setup));
        ASSERT_TRUE(program->terminate());
        QFile f(program->folder() + "/" + kIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        QString why;
        ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    }

    XWindowId window(const QString& title)
    {
        const std::vector<XWindowId> w = program->topLevelWindows(title);
        return w.empty() ? 0 : w.front();
    }

    // The entries of the log, header left out; every one must be a whole line.
    QStringList entries()
    {
        const QByteArray log = program->read(kLog);
        QStringList lines = QString::fromUtf8(log).split(QStringLiteral("\r\n"));
        lines.removeFirst();
        return lines;
    }

    // A whole entry: its fields parse, and the name ends it.
    void expectWholeLine(const QString& line, const QString& name)
    {
        QString why;
        const QString fields = name.isEmpty() ? line : line.left(line.size() - name.size()).trimmed();
        EXPECT_TRUE(parseLogLine(fields, &why)) << qPrintable(why) << ": " << qPrintable(line);
        EXPECT_EQ(splitLogLine(line).Verbindung, name) << qPrintable(line);
    }
};

TEST_F(CallUnderDialogs, TheCallIsMeteredAndStoppedUnderTheRedialCountdown)
{
    ASSERT_NO_FATAL_FAILURE(startWithIni("[Konfiguration]\r\nWahlWdh=1\r\nWahlWdhInt=30\r\n"));
    QString why;
    ASSERT_EQ(dialsim({"up", "T-Online"}, &why), 0) << qPrintable(why);
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the connection started no call";
    QThread::msleep(2500);
    ASSERT_EQ(dialsim({"fail", "T-Online", "678"}, &why), 0) << qPrintable(why);
    XWindowId dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = window(QStringLiteral("Fehler"))) != 0; })) << "no redial";

    // The failed connection was hung up before the dialog opened: the next
    // tick, under the dialog, stops the call and completes its line.
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }, 5s))
        << "the call froze under the dialog";
    EXPECT_NE(window(QStringLiteral("Fehler")), 0u) << "the countdown is still running";
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('|'));
    expectWholeLine(lines[0], QStringLiteral("T-Online"));
    EXPECT_TRUE(lines[1].isEmpty());
    const QTime dauer = QTime::fromString(splitLogLine(lines[0]).Dauer, QStringLiteral("hh:mm:ss"));
    EXPECT_GE(QTime(0, 0).secsTo(dauer), 2) << qPrintable(lines[0]);

    ASSERT_TRUE(program->click(dialog, QPoint(217, 96))); // "&Abbrechen"
    ASSERT_TRUE(eventually([&] { return window(QStringLiteral("Fehler")) == 0; }, 5s));
    EXPECT_TRUE(throughout([&] { return !program->exists(kInterim) && entries().size() == 2; }, 3s))
        << "the end of the dialog started or stopped a call once more";
    EXPECT_TRUE(program->terminate());
}

TEST_F(CallUnderDialogs, AConnectionDuringTheNameQueryGetsALineOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(startWithIni("[Konfiguration]\r\nNameManuell=1\r\n"));
    ASSERT_TRUE(program->click(QPoint(16, 16))); // start a call by hand
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "no manual call";
    QThread::msleep(2500);
    ASSERT_TRUE(program->click(QPoint(16, 16))); // and stop it: the name query opens
    XWindowId query = 0;
    ASSERT_TRUE(eventually([&] { return (query = window(QStringLiteral("Verbindungsname"))) != 0; }))
        << "no name query";
    const QByteArray logAtTheQuery = program->read(kLog);

    // Another program's connection comes up while the query waits for a name.
    QString why;
    ASSERT_EQ(dialsim({"up", "T-Online"}, &why), 0) << qPrintable(why);
    // Noticed, logged in and metered: two ticks at least, a few more to be sure.
    QThread::msleep(4500);
    ASSERT_NE(window(QStringLiteral("Verbindungsname")), 0u);
    EXPECT_EQ(program->read(kLog), logAtTheQuery) << "nothing is written into the unfinished manual entry";

    ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == query; }, 5s));
    ASSERT_TRUE(program->xdotool({QStringLiteral("type"), QStringLiteral("Handy")}));
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(eventually([&] { return window(QStringLiteral("Verbindungsname")) == 0; }, 5s));
    // The manual call's interim file lasts until its line is complete, so the
    // connection's call is metered once its opening part follows that line.
    ASSERT_TRUE(eventually([&] {
        const QStringList l = entries();
        return program->exists(kInterim) && l.size() == 2 && !l[1].isEmpty();
    })) << "the connection's call is not metered: "
        << qPrintable(entries().join('|'));

    ASSERT_EQ(dialsim({"down", "T-Online"}, &why), 0) << qPrintable(why);
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }))
        << "the connection's call did not end";
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('|'));
    expectWholeLine(lines[0], QStringLiteral("Handy"));
    // The manual call's figures as they were when it stopped, not the reset of the connection.
    const TLogEntry manual = splitLogLine(lines[0]);
    EXPECT_EQ(manual.GE.trimmed(), QStringLiteral("1")) << qPrintable(lines[0]);
    EXPECT_EQ(manual.DM.trimmed(), QStringLiteral("0,12")) << qPrintable(lines[0]);
    EXPECT_NE(manual.Dauer, QStringLiteral("00:00:00")) << qPrintable(lines[0]);
    expectWholeLine(lines[1], QStringLiteral("T-Online"));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_TRUE(program->terminate());
}

TEST_F(CallUnderDialogs, QuittingDuringACallSavesTheUsersCityPlusChoice)
{
    // The entry's profile meters it as T-Online with CityPlus, for its calls only.
    ASSERT_NO_FATAL_FAILURE(
        startWithIni("[CityPlus]\r\nCityPlus=0\r\n"
                     "[T-Online]\r\n0=kunde\r\n1=\r\n2=13\r\n3=0\r\n4=(Kontextmenü)\r\n"));
    QString why;
    ASSERT_EQ(dialsim({"up", "T-Online"}, &why), 0) << qPrintable(why);
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the connection started no call";
    ASSERT_TRUE(program->terminate());
    const QByteArray ini = program->read(kIni);
    const int section = ini.indexOf("[CityPlus]");
    ASSERT_GE(section, 0) << ini.constData();
    EXPECT_TRUE(ini.mid(section).contains("\r\nCityPlus=0\r\n")) << ini.constData();
    // The call's line was completed once, as at every end during a call.
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('|'));
    expectWholeLine(lines[0], QStringLiteral("T-Online"));
}

} // namespace
} // namespace e2e
