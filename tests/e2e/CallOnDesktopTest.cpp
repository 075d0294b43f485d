// A call started and stopped with the real button: the log on disk and the
// figures in another application's title bar.
#include <optional>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTime>

#include "e2e/DesktopTest.h"
#include "e2e/ForeignWindow.h"
#include "e2e/Polling.h"
#include "platform/Formats.h"

namespace e2e {
namespace {

// The start/stop button's centre: panel at 1,1, button at 4,4, 25 x 25.
const QPoint kStartStop(1 + 4 + 12, 1 + 4 + 12);
const QString kLog = QStringLiteral("taktomat.LOG");
const QString kInterim = QStringLiteral("taktomat.ERR");
// City Call on a Tuesday morning: 90-second units at 0.121 DM.
constexpr int kUnitSeconds = 90;

// The closing part of a log line: "10:06:30 00:03:13 C V   3   0,36".
struct Closing
{
    QTime logout;
    int durationSeconds = 0;
    QString zone;
    QString tariff;
    int units = 0;
    QString amount;
};

std::optional<Closing> parseClosing(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d\\d:\\d\\d:\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d) (\\S) (\\S) ([ \\d]{2}\\d) ( *\\d+,\\d\\d)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || m.captured(8).size() != 6) return std::nullopt;
    Closing c;
    c.logout = QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss"));
    c.durationSeconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
    c.zone = m.captured(5);
    c.tariff = m.captured(6);
    c.units = m.captured(7).trimmed().toInt();
    c.amount = m.captured(8).trimmed();
    return c;
}

// A complete line: the 24-character opening part, then the closing part.
struct LogLine
{
    QTime login;
    Closing closing;
};

// The opening part: "Tu. 16.03.1999 10:00:03 ", 24 characters.
std::optional<QTime> parseOpening(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^Tu\\. 16\\.03\\.1999 (\\d\\d:\\d\\d:\\d\\d) $"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss"));
}

std::optional<LogLine> parseCompleteLine(const QString& line)
{
    const std::optional<QTime> login = parseOpening(line.left(24));
    const std::optional<Closing> closing = parseClosing(line.mid(24));
    if (!login || !closing) return std::nullopt;
    return LogLine{*login, *closing};
}

// The interim file holds the closing part of the running call, ended by CR LF.
std::optional<Closing> parseInterim(const QByteArray& file)
{
    if (!file.endsWith("\r\n")) return std::nullopt;
    return parseClosing(QString::fromUtf8(file.left(file.size() - 2)));
}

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

// Units, amount and times of a metered City Call morning call agree with each
// other: one unit at the start and one more for every 90 s that have passed
// at the tick that wrote the figures (its shown time is cut to whole seconds).
void expectConsistent(const Closing& c, const std::optional<QTime>& login = std::nullopt)
{
    EXPECT_EQ(c.zone, QStringLiteral("C"));
    EXPECT_EQ(c.tariff, QStringLiteral("V"));
    const int steps = c.units - 1;
    EXPECT_GE(steps, 0);
    EXPECT_LE(kUnitSeconds * steps - 1, c.durationSeconds) << c.units << " units";
    EXPECT_LE(c.durationSeconds, kUnitSeconds * steps + kUnitSeconds) << c.units << " units";
    EXPECT_EQ(c.amount, fmt::amount(static_cast<float>(c.units * 0.121L)));
    if (login) {
        EXPECT_EQ(login->addSecs(c.durationSeconds), c.logout);
    }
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
    ASSERT_EQ(tail.size(), 24) << qPrintable(tail);
    const std::optional<QTime> login = parseOpening(tail);
    ASSERT_TRUE(login) << qPrintable(tail);
    const QTime clockStart(10, 0, 0);
    const int earliest = int((clickFrom - shownAt) * speed / 1000) - 1;
    const int latest = int(clickTo * speed / 1000) + 1;
    EXPECT_GE(clockStart.secsTo(*login), earliest) << qPrintable(tail);
    EXPECT_LE(clockStart.secsTo(*login), latest) << qPrintable(tail);

    // Three units (two steps of 90 s) take 6 s of real time.
    std::optional<Closing> interim;
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(eventually(
        [&] {
            interim = parseInterim(program->read(kInterim));
            return interim && interim->units >= 3;
        },
        20s))
        << program->read(kInterim).constData();
    std::printf("[   INFO   ] interim file at %d units after %lld ms\n", interim->units,
                static_cast<long long>(started.elapsed()));
    expectConsistent(*interim);

    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); }))
        << "the second click did not stop the call";
    const QByteArray log = program->read(kLog);
    ASSERT_TRUE(log.endsWith("\r\n")) << log.constData();
    const QString line = lastCompleteLine(log);
    const std::optional<LogLine> complete = parseCompleteLine(line);
    ASSERT_TRUE(complete) << qPrintable(line);
    EXPECT_EQ(line.left(24), tail);
    EXPECT_GE(complete->closing.units, interim->units);
    expectConsistent(complete->closing, complete->login);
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
    const std::optional<LogLine> complete = parseCompleteLine(line);
    ASSERT_TRUE(complete) << qPrintable(line);
    EXPECT_EQ(line.left(24), tail);
    expectConsistent(complete->closing, complete->login);
}

// The figures go in front of the title of the active window of another
// application and leave it when the call stops.
TEST_F(CallOnDesktop, ForeignTitleCarriesTheFiguresWhileTheCallRuns)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Laid over the program's window, which stays on top, so the clicks reach it.
    ForeignWindow editor(*desktop, QStringLiteral("Fremdfenster"), QRect(300, 300, 400, 200));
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
    ForeignWindow first(*desktop, QStringLiteral("Fremdfenster"), QRect(300, 300, 400, 200));
    ForeignWindow second(*desktop, QStringLiteral("Zweites Fenster"), QRect(700, 300, 300, 200));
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
