// Calls cut off by SIGKILL at random moments: the next start completes the
// unfinished log line from the interim file, says so once, and the log stays a
// file that every reader can cut into its fixed columns.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include "e2e/DesktopTest.h"
#include "e2e/LogLineParsing.h"
#include "support/Polling.h"

namespace e2e {
namespace {

// The start/stop button's centre: panel at 1,1, button at 4,4, 25 x 25.
const QPoint kStartStop(1 + 4 + 12, 1 + 4 + 12);
const QString kLog = QStringLiteral("taktomat.LOG");
const QString kInterim = QStringLiteral("taktomat.ERR");
const QString kSettings = QStringLiteral("taktomat.INI");
// The message boxes carry the application title; the main window is "Taktomat".
const QString kBoxCaption = QStringLiteral("Taktomat Pro");
const QByteArray kHeader = "WT: Datum:     Login:   Logout:  Dauer:   Z T GE: DM:    Verbindung:";
// Program time runs 30 times faster: a 90-second City Call unit of a Tuesday
// morning passes in 3 s of real time.
constexpr double kSpeed = 30;

RunningProgram::Setup setup()
{
    return {QStringLiteral("1999-03-16T10:00:00"), kSpeed};
}

// A log between calls: the header and the given number of complete entries,
// every line ended by CR LF, nothing else.
void expectWellFormedLog(const QByteArray& log, int entries)
{
    ASSERT_TRUE(log.endsWith("\r\n"))
        << "the log ends in an unfinished line: \"" << log.mid(log.lastIndexOf('\n') + 1).constData() << "\"";
    QList<QByteArray> lines;
    for (qsizetype from = 0; from < log.size();) {
        const qsizetype end = log.indexOf("\r\n", from);
        lines << log.mid(from, end - from);
        from = end + 2;
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), kHeader);
    EXPECT_EQ(lines.size() - 1, entries) << "entries in the log:\n" << log.constData();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        SCOPED_TRACE(QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(line).toStdString());
        EXPECT_FALSE(lines[i].contains('\r') || lines[i].contains('\n')) << "a lone CR or LF inside a line";
        QString why;
        const std::optional<LogLine> entry = parseLogLine(line, &why);
        if (!entry) {
            ADD_FAILURE() << qPrintable(why);
            continue;
        }
        expectCityCallMorning(entry->closing, entry->opening.login);
    }
}

// When a call is killed: once the interim file holds minUnits units (0: no
// wait for that), and then after the given time more. The time counts from the
// end of the click, or with duringClick from sending it, so the kill may come
// before the program has seen the click.
struct KillMoment
{
    bool duringClick = false;
    int minUnits = 0;
    std::chrono::milliseconds after{0};
};

// What a kill left on disk.
struct AfterKill
{
    QByteArray log;
    std::optional<QByteArray> interim;
    bool openingPartInLog() const { return !log.endsWith("\r\n"); }
};

class CrashRecovery : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bool given = false;
        m_seed = qEnvironmentVariable("TAKTOMAT_CRASH_SEED").toULongLong(&given);
        if (!given) m_seed = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();
        random.seed(m_seed);
        std::printf("[   INFO   ] seed %" PRIu64 " (TAKTOMAT_CRASH_SEED=%" PRIu64 " replays it)\n", m_seed,
                    m_seed);
        RecordProperty("seed", std::to_string(m_seed));
    }

    std::chrono::milliseconds randomBetween(std::chrono::milliseconds from, std::chrono::milliseconds to)
    {
        return std::chrono::milliseconds(
            std::uniform_int_distribution<qint64>(from.count(), to.count())(random));
    }

    // Watches the files of a running call until the moment of the kill: the
    // interim file is always absent or one whole closing part (it is replaced,
    // never rewritten in place), the log is what it was or that plus the opening
    // part. The last look is at most a few milliseconds off the moment, so a
    // short one still lands while the click is being handled.
    void watchRunningCall(const QByteArray& logBefore, std::chrono::milliseconds duration)
    {
        QString why;
        const auto fine = [&] {
            if (program->exists(kInterim) && !parseInterim(program->read(kInterim), &why)) {
                // Removed between the two looks: no torn file.
                if (program->exists(kInterim)) return false;
            }
            const QByteArray log = program->read(kLog);
            if (log == logBefore) return true;
            if (!log.startsWith(logBefore) || log.size() != logBefore.size() + 24) {
                why = QStringLiteral("the log of a running call ends in \"%1\"")
                          .arg(QString::fromUtf8(log.mid(logBefore.size())));
                return false;
            }
            return true;
        };
        EXPECT_TRUE(throughout(fine, duration)) << qPrintable(why);
    }

    // SIGKILL, then what it left on disk.
    void killProgram(AfterKill* after)
    {
        ASSERT_TRUE(program->kill()) << "SIGKILL did not end the program";
        after->log = program->read(kLog);
        if (program->exists(kInterim)) after->interim = program->read(kInterim);
    }

    // Starts the program again in the same folder, answers with Return every
    // message box that comes before the main window and gives their number.
    // A box that came after the main window is counted too.
    void restartAnsweringBoxes(int* boxes)
    {
        QString why;
        ASSERT_TRUE(program->launch(&why)) << qPrintable(why);
        std::set<XWindowId> seen;
        std::map<XWindowId, QDeadlineTimer> pressAgain;
        const QDeadlineTimer deadline(30s);
        while (!program->findMainWindow()) {
            ASSERT_FALSE(deadline.hasExpired())
                << "no main window within 30 s; boxes answered: " << seen.size()
                << "; output: " << qPrintable(program->output());
            for (const XWindowId box : program->topLevelWindows(kBoxCaption)) {
                if (seen.insert(box).second) {
                    ASSERT_TRUE(program->pressReturn(box)) << "the message box did not take the focus";
                    pressAgain[box] = QDeadlineTimer(3s);
                } else if (pressAgain[box].hasExpired()) {
                    // A Return lost on the way; the box may also just be going.
                    program->pressReturn(box);
                    pressAgain[box] = QDeadlineTimer(3s);
                }
            }
            QThread::msleep(20);
        }
        EXPECT_TRUE(program->topLevelWindows(kBoxCaption).empty())
            << "a box stayed open beside the main window";
        // The start-up runs before the main window shows; nothing comes later.
        throughout(
            [&] {
                for (const XWindowId box : program->topLevelWindows(kBoxCaption))
                    seen.insert(box);
                return true;
            },
            300ms);
        *boxes = int(seen.size());
    }

    // One call started with the button and killed at the given moment. Checks
    // what the next start makes of it and counts the entry it completed.
    void crashRound(int round, const KillMoment& moment, int* entries)
    {
        const QByteArray before = program->read(kLog);
        ASSERT_FALSE(program->exists(kInterim)) << "an interim file between calls";
        QElapsedTimer sinceClick;
        if (moment.duringClick) {
            sinceClick.start();
            ASSERT_TRUE(program->clickWithoutWaiting(kStartStop));
        } else {
            ASSERT_TRUE(program->click(kStartStop));
            sinceClick.start();
        }
        const int minUnits = moment.minUnits;
        if (minUnits > 0) {
            QString why;
            ASSERT_TRUE(eventually(
                [&] {
                    const std::optional<Closing> c = parseInterim(program->read(kInterim), &why);
                    return c && c->units >= minUnits;
                },
                30s))
                << "no interim file with " << minUnits << " units: " << qPrintable(why);
        }
        watchRunningCall(before, moment.after);
        const qint64 killedAt = sinceClick.elapsed();
        AfterKill after;
        ASSERT_NO_FATAL_FAILURE(killProgram(&after));
        if (moment.duringClick) {
            ASSERT_TRUE(program->waitForClick()) << "xdotool failed";
        }

        // What the kill left: the interim file is written before the opening
        // part, so an opening part never stands without it.
        QString why;
        std::optional<Closing> interim;
        if (after.interim) {
            interim = parseInterim(*after.interim, &why);
            ASSERT_TRUE(interim) << qPrintable(why);
        }
        ASSERT_TRUE(after.log.startsWith(before)) << "the kill changed earlier entries";
        if (after.openingPartInLog()) {
            ASSERT_TRUE(after.interim) << "an opening part in the log without an interim file";
            ASSERT_EQ(after.log.size(), before.size() + 24) << after.log.mid(before.size()).constData();
            ASSERT_TRUE(parseOpening(QString::fromUtf8(after.log.mid(before.size())), &why))
                << qPrintable(why);
        } else {
            ASSERT_EQ(after.log, before);
        }
        const QString outcome =
            after.openingPartInLog()
                ? QStringLiteral("entry open, interim file at %1 units").arg(interim->units)
            : after.interim ? QStringLiteral("interim file, no opening part yet")
                            : QStringLiteral("no trace of the call yet");
        std::printf("[   INFO   ] round %d: killed %lld ms after %s the click; %s\n", round,
                    static_cast<long long>(killedAt), moment.duringClick ? "sending" : "completing",
                    qPrintable(outcome));

        int boxes = -1;
        ASSERT_NO_FATAL_FAILURE(restartAnsweringBoxes(&boxes));
        EXPECT_EQ(boxes, after.interim ? 1 : 0) << "message boxes before the main window";
        EXPECT_FALSE(program->exists(kInterim)) << "the interim file outlived the recovery";

        // The interrupted entry is the opening part completed by the interim
        // file's line as it was on disk after the kill; a stale interim file
        // without an opening part adds nothing.
        const QByteArray log = program->read(kLog);
        if (after.openingPartInLog()) {
            EXPECT_EQ(log, after.log + after.interim->chopped(2) + "\r\n");
            ++*entries;
        } else {
            EXPECT_EQ(log, before);
        }
        ASSERT_NO_FATAL_FAILURE(expectWellFormedLog(log, *entries));
        QStringList files = QDir(program->folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(kSettings);
        EXPECT_EQ(files, QStringList{kLog}) << "files left in the program folder";
    }

    // A start after a normal end: no box, the log as it was.
    void expectQuietStart()
    {
        const QByteArray log = program->read(kLog);
        int boxes = -1;
        ASSERT_NO_FATAL_FAILURE(restartAnsweringBoxes(&boxes));
        EXPECT_EQ(boxes, 0) << "a message box at a start after a normal end";
        EXPECT_EQ(program->read(kLog), log);
        EXPECT_FALSE(program->exists(kInterim));
    }

    std::mt19937_64 random;

private:
    std::uint64_t m_seed = 0;
};

TEST_F(CrashRecovery, KilledCallIsCompletedOnceAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup()));
    int entries = 0;
    // Some units in, at a random moment within a unit or two.
    ASSERT_NO_FATAL_FAILURE(crashRound(1, {false, 3, randomBetween(0ms, 6000ms)}, &entries));
    EXPECT_EQ(entries, 1);

    // A normal end after the recovery adds nothing, and the next start says nothing.
    const QByteArray log = program->read(kLog);
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
    EXPECT_EQ(program->read(kLog), log);
    ASSERT_NO_FATAL_FAILURE(expectQuietStart());
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// Twenty calls in one program folder, each killed at another moment: from right
// after the click (before the program has written anything, or between the
// interim file and the opening part) to several units in.
TEST_F(CrashRecovery, TwentyKillsAtRandomMomentsLoseNoEntry)
{
    constexpr int rounds = 20;
    // Four bands of moments, each drawn five times, in a random order: while the
    // click is on its way, just after the program took it, within the first unit
    // or two, and several units in.
    std::vector<KillMoment> moments;
    for (int i = 0; i < rounds; ++i) {
        switch (i % 4) {
        case 0:
            moments.push_back({true, 0, randomBetween(0ms, 25ms)});
            break;
        case 1:
            moments.push_back({false, 0, randomBetween(0ms, 600ms)});
            break;
        case 2:
            moments.push_back({false, 0, randomBetween(600ms, 4000ms)});
            break;
        default:
            moments.push_back({false, 0, randomBetween(4000ms, 12000ms)});
            break;
        }
    }
    std::shuffle(moments.begin(), moments.end(), random);

    ASSERT_NO_FATAL_FAILURE(startProgram(setup()));
    int entries = 0;
    for (int round = 1; round <= rounds; ++round) {
        const KillMoment& moment = moments[round - 1];
        SCOPED_TRACE(QStringLiteral("round %1, kill %2 ms after %3 the click")
                         .arg(round)
                         .arg(moment.after.count())
                         .arg(moment.duringClick ? QStringLiteral("sending") : QStringLiteral("completing"))
                         .toStdString());
        ASSERT_NO_FATAL_FAILURE(crashRound(round, moment, &entries));
    }
    std::printf("[   INFO   ] %d of %d killed calls left an entry\n", entries, rounds);

    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
    ASSERT_NO_FATAL_FAILURE(expectQuietStart());
    ASSERT_NO_FATAL_FAILURE(expectWellFormedLog(program->read(kLog), entries));
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// The second call of a run, killed within its first unit. After a stop the
// window keeps the finished call's online time; the interim file written when
// the next call starts must not take it over, or the recovered entry would read
// 1 unit with the old call's Dauer.
TEST_F(CrashRecovery, SecondCallOfARunKilledInItsFirstUnit)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup()));
    ASSERT_TRUE(program->click(kStartStop));
    QString why;
    ASSERT_TRUE(eventually(
        [&] {
            const std::optional<Closing> c = parseInterim(program->read(kInterim), &why);
            return c && c->units >= 3;
        },
        30s))
        << qPrintable(why);
    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); })) << "the click did not stop the call";
    int entries = 1;
    ASSERT_NO_FATAL_FAILURE(expectWellFormedLog(program->read(kLog), entries));

    // The first call ran for more than a unit; within the first 90 program
    // seconds of the next no unit step rewrites the interim file.
    ASSERT_NO_FATAL_FAILURE(crashRound(1, {false, 0, randomBetween(0ms, 2500ms)}, &entries));
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// A kill between writing the interim file and appending the opening part (a gap
// too narrow to hit by chance) leaves an interim file beside a complete log. The
// start still says so once and drops the file, but appends nothing: no entry
// waits for that closing part, and alone it would be a line of wrong columns.
TEST_F(CrashRecovery, InterimFileWithoutOpeningPartIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup()));
    const QByteArray before = program->read(kLog);
    ASSERT_TRUE(program->click(kStartStop));
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the click started no call";
    AfterKill after;
    ASSERT_NO_FATAL_FAILURE(killProgram(&after));
    ASSERT_TRUE(after.interim);
    // Back to the moment before the opening part was appended.
    QFile log(QDir(program->folder()).filePath(kLog));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(log.write(before), before.size());
    log.close();

    int boxes = -1;
    ASSERT_NO_FATAL_FAILURE(restartAnsweringBoxes(&boxes));
    EXPECT_EQ(boxes, 1) << "message boxes before the main window";
    EXPECT_FALSE(program->exists(kInterim));
    EXPECT_EQ(program->read(kLog), before);
    ASSERT_NO_FATAL_FAILURE(expectWellFormedLog(program->read(kLog), 0));
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
    ASSERT_NO_FATAL_FAILURE(expectQuietStart());
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
