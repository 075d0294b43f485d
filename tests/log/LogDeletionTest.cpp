/*
 * Checks deleting a block of rows from a log file by comparing the whole file, byte by byte, with
 * the expected content. The pattern is to write a log, load it as a table, and pass that table
 * with the first and last row to deleteLogRows(). The table describes the file as it was when
 * loaded, so several tests change the file in between: appended lines must survive, while altered
 * content must stop the deletion. The fixture gives each test its own folder, whose listing shows
 * whether a backup or temporary copy remained.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "log/LogDeletion.h"
#include "log/LogLine.h"
#include "log/LogTable.h"
#include "log/QStringPrinter.h"
#include "support/FileSizeLimit.h"

namespace {

const QByteArray kHeader = QByteArray(LogHeader) + "\r\n";

// The number shows only in the seconds: entry(3) is stamped 10:00:03. Entries therefore repeat
// after 60, and all have the same length for the same name.
QByteArray entry(int i, const char* name = "Provider")
{
    return QByteArrayLiteral("Di. 16.03.1999 10:00:") + QByteArray::number(i % 60).rightJustified(2, '0') +
           " 10:13:20 00:13:20 C N   4   0,48 " + name + "\r\n";
}

class LogDeletionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString log() const { return m_dir.filePath("taktomat.LOG"); }

    void write(const QByteArray& data)
    {
        QFile f(log());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
    QByteArray read() const
    {
        // A missing log reads as "<missing>", so it cannot be mistaken for an empty one.
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The header and entries 1 to count.
    QByteArray entries(int count) const
    {
        QByteArray data = kHeader;
        for (int i = 1; i <= count; ++i)
            data += entry(i);
        return data;
    }
    // Lists hidden files and subfolders too, so that a temporary copy with a leading dot is
    // noticed.
    QStringList folder() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(LogDeletionTest, RemovesTheSelectedBlockAndNothingElse)
{
    struct Case
    {
        const char* what;
        int top, bottom;
        QList<int> kept;
    };
    // Rows count from 1, and the header is not among them. With four entries, 5 is the position
    // after the last one: deleting there reports Deleted and changes nothing.
    const Case cases[] = {
        {"the first entry", 1, 1, {2, 3, 4}},
        {"the last entry", 4, 4, {1, 2, 3}},
        {"a block inside", 2, 3, {1, 4}},
        {"all entries", 1, 4, {}},
        {"the empty selection", 5, 5, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(entries(4));
        const LogTable loaded = *LogTable::load(log());
        EXPECT_EQ(deleteLogRows(log(), loaded, c.top, c.bottom), DeletionResult::Deleted);
        QByteArray expected = kHeader;
        for (int i : c.kept)
            expected += entry(i);
        EXPECT_EQ(read(), expected);
        // No backup and no temporary file are left behind.
        EXPECT_EQ(folder(), QStringList{"taktomat.LOG"});
    }
}

TEST_F(LogDeletionTest, KeepsLinesAddedAfterLoadingAndARunningCallsOpeningPart)
{
    write(entries(3));
    const LogTable loaded = *LogTable::load(log());
    // These bytes are unknown to the loaded table. They must be carried over as they are, and the
    // opening part must stay without a line end, because the running call will complete that very
    // line.
    QFile f(log());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(entry(4) + "Di. 16.03.1999 11:00:00 ");
    f.close();
    ASSERT_EQ(deleteLogRows(log(), loaded, 2, 2), DeletionResult::Deleted);
    EXPECT_EQ(read(), kHeader + entry(1) + entry(3) + entry(4) + "Di. 16.03.1999 11:00:00 ");
}

TEST_F(LogDeletionTest, KeepsEveryLineInItsOwnEncoding)
{
    // The same name once in Latin-1 (one byte, 0xFC) and once in UTF-8 (two bytes, 0xC3 0xBC).
    // Decoding and re-encoding the file as a whole would alter one of them.
    const QByteArray old = entry(1, "M\xfcller");
    const QByteArray newer = entry(3, "M\xc3\xbcller");
    write(kHeader + old + entry(2) + newer);
    ASSERT_EQ(deleteLogRows(log(), *LogTable::load(log()), 2, 2), DeletionResult::Deleted);
    EXPECT_EQ(read(), kHeader + old + newer);
}

// Whatever ends a kept line, and empty lines between entries, stay as they were.
TEST_F(LogDeletionTest, KeptLinesKeepTheirOwnLineEnds)
{
    // chopped(2) takes off the CR LF, so that each case can set its own line ends.
    const QByteArray e1 = entry(1).chopped(2), e2 = entry(2).chopped(2), e3 = entry(3).chopped(2);
    struct Case
    {
        const char* what;
        QByteArray before;
        int top, bottom;
        QByteArray after;
    };
    // A lone CR ends a row, so CR CR LF is a row end followed by an empty row. In the first case
    // the empty line is thus row 2 and the second entry row 3.
    const Case cases[] = {
        {"a lone CR before an empty line", kHeader + e1 + "\r\r\n" + e2 + "\r\n" + e3 + "\r\n", 3, 3,
         kHeader + e1 + "\r\r\n" + e3 + "\r\n"},
        {"lone CR, lone LF and CR CR LF", kHeader + e1 + "\r" + e2 + "\n" + e3 + "\r\r\n" + e1 + "\r\n", 2, 2,
         kHeader + e1 + "\r" + e3 + "\r\r\n" + e1 + "\r\n"},
        {"an empty line deleted alone", kHeader + e1 + "\r\n\r\n" + e2 + "\r\n", 2, 2,
         kHeader + e1 + "\r\n" + e2 + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.before);
        const LogTable loaded = *LogTable::load(log());
        ASSERT_EQ(deleteLogRows(log(), loaded, c.top, c.bottom), DeletionResult::Deleted);
        EXPECT_EQ(read(), c.after);
    }
}

TEST_F(LogDeletionTest, AKeptLastLineWithoutLineEndGetsOne)
{
    // The last entry is complete but for its CR LF. It was there when the table was loaded, unlike
    // an opening part appended later, and so gets its line end.
    write(entries(2) + entry(3).chopped(2));
    ASSERT_EQ(deleteLogRows(log(), *LogTable::load(log()), 1, 1), DeletionResult::Deleted);
    EXPECT_EQ(read(), kHeader + entry(2) + entry(3));
}

TEST_F(LogDeletionTest, LargeLogsAreCopiedPieceByPiece)
{
    // Over a megabyte, the last row without line end ending exactly at one, and
    // some way past it.
    for (const qint64 end : {qint64(1) << 20, (qint64(3) << 20) + 12345}) {
        QByteArray content = kHeader;
        int count = 0;
        // Adds entries while more than 40 bytes stay free. The last row then fills the rest
        // exactly: a 24-byte opening followed by as many "x" as are needed to reach end.
        while (content.size() + entry(count + 1).size() + 40 < end)
            content += entry(++count);
        const QByteArray last = "Di. 16.03.1999 12:00:00 " + QByteArray(int(end - content.size()) - 24, 'x');
        write(content + last);
        ASSERT_EQ(read().size(), end);
        // Leaves the first entry, the last full one and the filler row, which gains the CR LF it
        // lacked.
        ASSERT_EQ(deleteLogRows(log(), *LogTable::load(log()), 2, count - 1), DeletionResult::Deleted);
        EXPECT_EQ(read(), kHeader + entry(1) + entry(count) + last + "\r\n");
    }
}

TEST_F(LogDeletionTest, AFileChangedSinceLoadingIsNotCut)
{
    write(entries(3));
    const LogTable loaded = *LogTable::load(log());
    // The new content has the same size as the loaded one, so the change cannot be noticed by the
    // file's length alone.
    write(kHeader + entry(7) + entry(8) + entry(9));
    EXPECT_EQ(deleteLogRows(log(), loaded, 1, 1), DeletionResult::NotStarted);
    EXPECT_EQ(read(), kHeader + entry(7) + entry(8) + entry(9));
    EXPECT_EQ(folder(), QStringList{"taktomat.LOG"});

    // A log that has vanished counts as changed too: the loaded table still exists, but the
    // deletion does not begin.
    QFile::remove(log());
    EXPECT_EQ(deleteLogRows(log(), loaded, 1, 1), DeletionResult::NotStarted);
}

TEST_F(LogDeletionTest, ABackupThatCannotBeReplacedStopsBeforeAnything)
{
    write(entries(3));
    // A folder with something in it stands where the backup belongs. A file cannot take its place,
    // and the log has to remain untouched.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("taktomat.OLD/inside"));
    EXPECT_EQ(deleteLogRows(log(), *LogTable::load(log()), 1, 1), DeletionResult::NotStarted);
    EXPECT_EQ(read(), entries(3));
}

TEST_F(LogDeletionTest, AFailedWriteLeavesTheLogAsItWas)
{
    // 200 entries of 67 bytes make over 13000 bytes, far above the limit of 1000 set below, so the
    // copy fails partway.
    write(entries(200));
    const LogTable loaded = *LogTable::load(log());
    // A file size limit makes the write of the new copy fail, also for root.
    DeletionResult result = DeletionResult::NotStarted;
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        result = deleteLogRows(log(), loaded, 1, 1);
    }
    // The limit has ended with the block, so these checks run without it. CopyFailed differs from
    // NotStarted in that writing had begun, yet the log is whole and the partial copy gone.
    EXPECT_EQ(result, DeletionResult::CopyFailed);
    EXPECT_EQ(read(), entries(200));
    EXPECT_EQ(folder(), QStringList{"taktomat.LOG"});
}

// A deletion cut off by a kill leaves the backup with the deleted lines and
// temporary copies; the next deletion removes them first.
TEST_F(LogDeletionTest, LeftoversOfACutOffDeletionGo)
{
    write(entries(3));
    // One backup and two forms of temporary name, with and without a leading dot.
    for (const char* name : {"taktomat.OLD", ".taktomat.LOG.k3Jd8a", "taktomat.LOG.7hGt2q"}) {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(entry(9));
    }
    ASSERT_EQ(deleteLogRows(log(), *LogTable::load(log()), 1, 1), DeletionResult::Deleted);
    EXPECT_EQ(folder(), QStringList{"taktomat.LOG"});
}

TEST_F(LogDeletionTest, TheLogKeepsItsPermissions)
{
    write(entries(2));
    // Sets 0640. A newly created file takes its mode from the umask, so these bits survive only if
    // the deletion carries them over.
    ASSERT_TRUE(QFile::setPermissions(log(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_EQ(deleteLogRows(log(), *LogTable::load(log()), 1, 1), DeletionResult::Deleted);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(log()).constData(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission bits along with setuid,
    // setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

} // namespace
