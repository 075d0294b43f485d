// A call started and stopped with the real button: the log on disk and the
// figures in another application's title bar.
#include <optional>

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTime>

#include "e2e/DesktopTest.h"
#include "e2e/LogLineParsing.h"
#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

namespace e2e {
namespace {

// The start/stop button's centre: panel at 1,1, button at 4,4, 25 x 25.
const QPoint kStartStop(1 + 4 + 12, 1 + 4 + 12);
const QString kLog = QStringLiteral("taktomat.LOG");
const QString kInterim = QStringLiteral("taktomat.ERR");
// Every call of these tests starts on this day.
const QDate kCallDay(1999, 3, 16);

// The text after the last CR LF of the log: the running call's opening part,
// or empty once its line is complete.
QString unfinishedTail(const QByteArray& log)
{
    const int end = log.lastIndexOf("\r\n");
    return QString::fromUtf8(end < 0 ? log : log.mid(end + 2));
}

// The last complete line of the log, when the log ends with CR LF.
QString lastCompleteLine(const QByteArray& log)
{
    if (!log.endsWith("\r\n")) return {};
    const QList<QByteArray> lines = log.left(log.size() - 2).split('\n');
    return QString::fromUtf8(lines.last()).chopped(lines.last().endsWith('\r') ? 1 : 0);
}

class CallOnDesktop : public DesktopTest
{
};

TEST_F(CallOnDesktop, ButtonStartsAMeteredCallAndStopsIt)
{
    // Program time runs 30 times faster: a 90-second unit passes in 3 s.
    constexpr double speed = 30;
    ASSERT_NO_FATAL_FAILURE(startProgram({QStringLiteral("1999-03-16T10:00:00"), speed}));
    const qint64 shownAt = program->msSinceLaunch();
    ASSERT_FALSE(program->exists(kInterim));

    const qint64 clickFrom = program->msSinceLaunch();
    ASSERT_TRUE(program->click(kStartStop));
    const qint64 clickTo = program->msSinceLaunch();
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the click started no call";

    // The running call's line holds only its opening part, whose time is the
    // program's clock at the click: after the window came up, before the click
    // had returned.
    const QString tail = unfinishedTail(program->read(kLog));
    ASSERT_EQ(tail.size(), kOpeningLength) << qPrintable(tail);
    QString why;
    const std::optional<Opening> opening = parseOpening(tail, &why);
    ASSERT_TRUE(opening) << qPrintable(why);
    EXPECT_EQ(opening->date, kCallDay) << qPrintable(tail);
    const QTime clockStart(10, 0, 0);
    const int earliest = int((clickFrom - shownAt) * speed / 1000) - 1;
    const int latest = int(clickTo * speed / 1000) + 1;
    EXPECT_GE(clockStart.secsTo(opening->login), earliest) << qPrintable(tail);
    EXPECT_LE(clockStart.secsTo(opening->login), latest) << qPrintable(tail);

    // Three units (two steps of 90 s) take 6 s of real time.
    std::optional<Closing> interim;
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(eventually(
        [&] {
            interim = parseInterim(program->read(kInterim), &why);
            return interim && interim->units >= 3;
        },
        20s))
        << program->read(kInterim).constData() << qPrintable(why);
    std::printf("[   INFO   ] interim file at %d units after %lld ms\n", interim->units,
                static_cast<long long>(started.elapsed()));
    expectCityCallMorning(*interim, std::nullopt);

    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }))
        << "the second click did not stop the call";
    const QByteArray log = program->read(kLog);
    ASSERT_TRUE(log.endsWith("\r\n")) << log.constData();
    const QString line = lastCompleteLine(log);
    const std::optional<LogLine> complete = parseLogLine(line, &why);
    ASSERT_TRUE(complete) << qPrintable(why);
    EXPECT_EQ(complete->opening.date, kCallDay) << qPrintable(line);
    EXPECT_EQ(line.left(kOpeningLength), tail);
    EXPECT_GE(complete->closing.units, interim->units);
    expectCityCallMorning(complete->closing, complete->opening.login);
    EXPECT_EQ(log.count("\r\n"), 2) << "header and one call";

    // Ending the program afterwards adds nothing.
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
    EXPECT_EQ(program->read(kLog), log);
}

TEST_F(CallOnDesktop, TerminationDuringACallCompletesItsLine)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the click started no call";
    // Clicked within seconds of the start, at program time 10:00:0x.
    const QString tail = unfinishedTail(program->read(kLog));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Tu\\. 16\\.03\\.1999 10:00:0\\d $")).match(tail).hasMatch())
        << qPrintable(tail);

    ASSERT_TRUE(program->terminate())
        << "SIGTERM did not end the program normally: " << qPrintable(program->output());
    EXPECT_FALSE(program->exists(kInterim));
    const QByteArray log = program->read(kLog);
    ASSERT_TRUE(log.endsWith("\r\n")) << log.constData();
    const QString line = lastCompleteLine(log);
    QString why;
    const std::optional<LogLine> complete = parseLogLine(line, &why);
    ASSERT_TRUE(complete) << qPrintable(why);
    EXPECT_EQ(complete->opening.date, kCallDay) << qPrintable(line);
    EXPECT_EQ(line.left(kOpeningLength), tail);
    expectCityCallMorning(complete->closing, complete->opening.login);
}

// The figures go in front of the title of the active window of another
// application and leave it when the call stops.
TEST_F(CallOnDesktop, ForeignTitleCarriesTheFiguresWhileTheCallRuns)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Laid over the program's window, which stays on top, so the clicks reach it.
    X11TestWindow editor(desktop->display(), QRect(300, 300, 400, 200), "Fremdfenster", {.withOurPid = true});
    ASSERT_TRUE(editor.activate());

    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the click started no call";
    // A click activates the program's window (Qt asks for it on a button press);
    // the user then goes back to the editor.
    const bool activatedByStart = !editor.isActive();
    if (activatedByStart) {
        ASSERT_TRUE(editor.activate());
    }
    const QRegularExpression withFigures(QStringLiteral("^0,12 DM / 00:00:0\\d    Fremdfenster$"));
    EXPECT_TRUE(eventually([&] { return withFigures.match(editor.title()).hasMatch(); }, 8s))
        << qPrintable(editor.title());
    // Every tick writes the title anew, with one prefix only.
    EXPECT_TRUE(throughout([&] { return withFigures.match(editor.title()).hasMatch(); }, 1500ms))
        << qPrintable(editor.title());

    // The ticks end with the call, so once the click has stopped it only the stop
    // itself can have taken the figures away, whichever window is active now.
    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }))
        << "the second click did not stop the call";
    const bool activatedByStop = !editor.isActive();
    EXPECT_TRUE(eventually([&] { return editor.title() == QStringLiteral("Fremdfenster"); }, 2s))
        << qPrintable(editor.title());
    if (activatedByStop) {
        ASSERT_TRUE(editor.activate());
    }
    // Back in the editor, no later tick puts figures back.
    EXPECT_TRUE(throughout([&] { return editor.title() == QStringLiteral("Fremdfenster"); }, 2500ms))
        << qPrintable(editor.title());
    std::printf("[   INFO   ] the clicks activated the main window: start %s, stop %s\n",
                activatedByStart ? "yes" : "no", activatedByStop ? "yes" : "no");

    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// A click of the user's mouse activates the tool window; the figures then go
// to whichever foreign window is active at the tick.
TEST_F(CallOnDesktop, FiguresFollowTheActiveForeignWindow)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    X11TestWindow first(desktop->display(), QRect(300, 300, 400, 200), "Fremdfenster", {.withOurPid = true});
    X11TestWindow second(desktop->display(), QRect(700, 300, 300, 200), "Zweites Fenster",
                         {.withOurPid = true});
    ASSERT_TRUE(first.activate());
    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the click started no call";
    if (!first.isActive()) {
        ASSERT_TRUE(first.activate());
    }
    const QRegularExpression firstWithFigures(QStringLiteral("^0,12 DM / 00:00:\\d\\d    Fremdfenster$"));
    EXPECT_TRUE(eventually([&] { return firstWithFigures.match(first.title()).hasMatch(); }))
        << qPrintable(first.title());

    // The old window gets its title back as the new one gets the figures.
    ASSERT_TRUE(second.activate());
    const QRegularExpression secondWithFigures(QStringLiteral("^0,12 DM / 00:00:\\d\\d    Zweites Fenster$"));
    EXPECT_TRUE(eventually([&] {
        return secondWithFigures.match(second.title()).hasMatch() &&
               first.title() == QStringLiteral("Fremdfenster");
    })) << qPrintable(first.title() + QStringLiteral(" | ") + second.title());

    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }))
        << "the second click did not stop the call";
    if (!second.isActive()) {
        ASSERT_TRUE(second.activate());
    }
    EXPECT_TRUE(eventually([&] { return second.title() == QStringLiteral("Zweites Fenster"); }))
        << qPrintable(second.title());
    EXPECT_EQ(first.title(), QStringLiteral("Fremdfenster"));

    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
