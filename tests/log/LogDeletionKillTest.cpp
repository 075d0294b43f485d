// A deletion killed at random moments: the log is always the old file or the
// new one, never anything between.
#include <cinttypes>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "log/LogLine.h"

namespace {

// The number in the name makes each row unique, so a lost, doubled or misplaced row changes the
// comparison. Row 61, for example, has second 01, " 61" units and "Provider61".
QByteArray entry(int i)
{
    return QByteArrayLiteral("Di. 16.03.1999 10:00:") + QByteArray::number(i % 60).rightJustified(2, '0') +
           " 10:13:20 00:13:20 C N " + QByteArray::number(i % 1000).rightJustified(3, ' ') +
           "   0,48 Provider" + QByteArray::number(i) + "\r\n";
}

TEST(LogDeletionKilled, LeavesTheOldLogOrTheNewOne)
{
    bool given = false;
    // An unset or non-numeric variable leaves given false, and two 32-bit draws then make up the
    // seed. A replay repeats the random sequence, but the kill delay is also scaled by the
    // deletion time measured in that run, so the moment itself may differ.
    std::uint64_t seed = qEnvironmentVariable("TAKTOMAT_KILL_SEED").toULongLong(&given);
    if (!given) seed = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    std::mt19937_64 random(seed);
    std::printf("[   INFO   ] seed %" PRIu64 " (TAKTOMAT_KILL_SEED=%" PRIu64 " replays it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("taktomat.LOG");
    constexpr int kEntries = 30000;
    QByteArray old = QByteArray(LogHeader) + "\r\n";
    for (int i = 1; i <= kEntries; ++i)
        old += entry(i);
    // An ASSERT inside a lambda leaves just the lambda, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto writeOld = [&] {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(old), old.size());
    };
    // The placeholder tells a missing log from an empty one and equals neither accepted content.
    const auto read = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // Returns once the probe has said "loaded". The file has been read by then, so the delay
    // before a kill counts from about the start of the deletion.
    const auto startProbe = [&](QProcess& probe, int top, int bottom) {
        probe.start(QStringLiteral(LOG_DELETE_PROBE), {log, QString::number(top), QString::number(bottom)});
        return probe.waitForStarted(10000) && probe.waitForReadyRead(30000) && probe.readLine() == "loaded\n";
    };

    // How long a deletion takes here, so the kills land before, inside and after it.
    ASSERT_NO_FATAL_FAILURE(writeOld());
    QProcess calibration;
    ASSERT_TRUE(startProbe(calibration, 1, 1000));
    ASSERT_TRUE(calibration.waitForFinished(30000));
    ASSERT_EQ(calibration.exitCode(), 0);
    // The "loaded" line has already been consumed, so what remains is the duration in
    // microseconds.
    const long long deletionUs = calibration.readAll().trimmed().toLongLong();
    ASSERT_GT(deletionUs, 0);
    // Left alone, the deletion is done: the kills below have something to interrupt.
    const auto withoutRows = [&](int top, int bottom) {
        QByteArray kept = QByteArray(LogHeader) + "\r\n";
        for (int i = 1; i <= kEntries; ++i)
            if (i < top || i > bottom) kept += entry(i);
        return kept;
    };
    // Compared inside ASSERT_TRUE, so that a failure does not print two contents of about two
    // megabytes each.
    ASSERT_TRUE(read() == withoutRows(1, 1000)) << "the calibration run deleted nothing";

    int oldLeft = 0, newLeft = 0;
    for (int round = 0; round < 20; ++round) {
        const int top = std::uniform_int_distribution<int>(1, kEntries)(random);
        // Removes between 1 and 2001 rows, cut off at the last one: with top 29500, bottom is at
        // most 30000.
        const int bottom = std::uniform_int_distribution<int>(top, std::min(kEntries, top + 2000))(random);
        const QByteArray expected = withoutRows(top, bottom);
        ASSERT_NO_FATAL_FAILURE(writeOld());

        QProcess probe;
        ASSERT_TRUE(startProbe(probe, top, bottom)) << "round " << round;
        // Up to one and a half times the measured duration: at 8000 us the kill comes between 0
        // and 12000 us, so some kills can fall after the end.
        const long long killAfterUs = std::uniform_int_distribution<long long>(0, deletionUs * 3 / 2)(random);
        QThread::usleep(static_cast<unsigned long>(killAfterUs));
        probe.kill();
        ASSERT_TRUE(probe.waitForFinished(10000));

        // Read after the process has ended, so the probe can no longer change the file.
        const QByteArray now = read();
        if (now == old)
            ++oldLeft;
        else if (now == expected)
            ++newLeft;
        else
            ADD_FAILURE() << "round " << round << ", killed after " << killAfterUs << " us: the log has "
                          << now.size() << " bytes, neither the old " << old.size() << " nor the new "
                          << expected.size();
        // Only the log itself counts as a log file; what a kill leaves besides it is no ".LOG".
        const QStringList logs = QDir(dir.path()).entryList({"*.LOG"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(logs, QStringList{"taktomat.LOG"}) << "round " << round;
    }
    // The split depends on timing and is therefore printed, not checked.
    std::printf("[   INFO   ] deletion %lld us; kills left the old log %d times, the new one %d times\n",
                deletionUs, oldLeft, newLeft);
}

} // namespace
