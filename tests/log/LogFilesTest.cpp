#include <dirent.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "log/LogFiles.h"
#include "log/LogLine.h"
#include "log/QStringPrinter.h"
#include "support/FileSizeLimit.h"

namespace {

const QByteArray kHeader = QByteArray(LogHeader) + "\r\n";

class LogFilesTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
        return f.readAll();
    }

    static void write(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }

    QStringList folderContents() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(LogFilesTest, CreatesHeaderOnceAndLeavesExistingFilesAlone)
{
    const QString log = path("taktomat.LOG");
    ASSERT_TRUE(createLogFileIfMissing(log));
    EXPECT_EQ(read(log), kHeader);

    write(log, kHeader + "Fr. 31.12.1999 21:15:07 ");
    ASSERT_TRUE(createLogFileIfMissing(log));
    EXPECT_EQ(read(log), kHeader + "Fr. 31.12.1999 21:15:07 ");
}

TEST_F(LogFilesTest, AppendNeverCreatesTheLogFile)
{
    const QString log = path("missing.LOG");
    EXPECT_FALSE(appendToLog(log, "Fr. 31.12.1999 21:15:07 ", false));
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(LogFilesTest, AppendWritesUtf8WithCrLf)
{
    const QString log = path("a.LOG");
    ASSERT_TRUE(createLogFileIfMissing(log));
    ASSERT_TRUE(appendToLog(log, QString::fromUtf8("Tante Käthe"), true));
    EXPECT_EQ(read(log), kHeader + "Tante K\xc3\xa4the\r\n");
}

// What the two files hold at each moment of one call, driven as the writer does.
TEST_F(LogFilesTest, FilesThroughOneCall)
{
    const QString log = path("Provider.LOG");
    const QString interim = path("Provider.ERR");
    const TDateTime start = datetime::encodeDate(1999, 12, 31) + datetime::encodeTime(21, 15, 7);
    ClosingInputs shown{start, "00:00:00", "C", "M", 1, "0,12", "Provider"};
    const QByteArray opening = openingPart(start).toUtf8();

    ASSERT_TRUE(createLogFileIfMissing(log));
    EXPECT_EQ(read(log), kHeader);
    EXPECT_FALSE(QFile::exists(interim));

    // Call start: the interim file first, so the opening part never stands alone.
    ASSERT_TRUE(writeInterimFile(interim, closingPart(shown).value()));
    ASSERT_TRUE(appendToLog(log, openingPart(start), false));
    EXPECT_EQ(read(log), kHeader + opening);
    EXPECT_EQ(opening.size(), 24);
    EXPECT_EQ(read(interim), "21:15:07 00:00:00 C M   1   0,12 Provider\r\n");

    // Unit steps rewrite the interim file as a whole.
    shown.shownOnlineTime = "00:04:00";
    shown.units = 2;
    shown.shownCost = "0,24";
    ASSERT_TRUE(writeInterimFile(interim, closingPart(shown).value()));
    EXPECT_EQ(read(interim), "21:19:07 00:04:00 C M   2   0,24 Provider\r\n");
    shown.shownOnlineTime = "00:08:00";
    shown.units = 3;
    shown.shownCost = "0,36";
    ASSERT_TRUE(writeInterimFile(interim, closingPart(shown).value()));
    EXPECT_EQ(read(interim), "21:23:07 00:08:00 C M   3   0,36 Provider\r\n");
    EXPECT_EQ(read(log), kHeader + opening);

    // Call end.
    shown.shownOnlineTime = "00:13:20";
    shown.units = 4;
    shown.shownCost = "0,48";
    ASSERT_TRUE(appendToLog(log, closingPart(shown).value(), true));
    ASSERT_TRUE(removeInterimFile(interim));
    EXPECT_EQ(read(log), kHeader + opening + "21:28:27 00:13:20 C M   4   0,48 Provider\r\n");
    EXPECT_FALSE(QFile::exists(interim));
    EXPECT_EQ(folderContents(), QStringList{"Provider.LOG"});
}

TEST_F(LogFilesTest, InterimRewriteReplacesAndLeavesNoTemporaryFiles)
{
    const QString interim = path("x.ERR");
    ASSERT_TRUE(writeInterimFile(interim, "21:15:07 00:00:00 C M   1   0,12 Ein recht langer Name"));
    ASSERT_TRUE(writeInterimFile(interim, "21:19:07 00:04:00 C M   2   0,24"));
    EXPECT_EQ(read(interim), "21:19:07 00:04:00 C M   2   0,24\r\n");
    EXPECT_EQ(folderContents(), QStringList{"x.ERR"});
}

// A rewrite goes to a new file renamed over the old one, never into the old file,
// so a crash halfway leaves the previous copy whole: a second name for the old
// file still shows the old line afterwards.
TEST_F(LogFilesTest, InterimRewriteDoesNotTouchTheOldFile)
{
    const QString interim = path("x.ERR");
    ASSERT_TRUE(writeInterimFile(interim, "21:15:07 00:00:00 C M   1   0,12"));
    ASSERT_EQ(::link(QFile::encodeName(interim).constData(), QFile::encodeName(path("old")).constData()), 0);
    ASSERT_TRUE(writeInterimFile(interim, "21:19:07 00:04:00 C M   2   0,24"));
    EXPECT_EQ(read(path("old")), "21:15:07 00:00:00 C M   1   0,12\r\n");
    EXPECT_EQ(read(interim), "21:19:07 00:04:00 C M   2   0,24\r\n");
}

TEST_F(LogFilesTest, RemovingAMissingInterimFileIsNoError)
{
    EXPECT_TRUE(removeInterimFile(path("none.ERR")));
    write(path("x.ERR"), "line\r\n");
    EXPECT_TRUE(removeInterimFile(path("x.ERR")));
    EXPECT_FALSE(QFile::exists(path("x.ERR")));
}

// Paths that cannot be written even by root: a regular file where the folder
// should be, or a folder where the file should be.
enum class BadPath
{
    ParentIsFile,
    FolderInPlace
};

struct WriteCase
{
    const char* label;
    BadPath bad;
    std::function<bool(const QString&)> operation;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.label;
}

class LogFilesWriteFailure : public LogFilesTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(LogFilesWriteFailure, IsReported)
{
    QString target;
    if (GetParam().bad == BadPath::ParentIsFile) {
        write(path("plain"), "not a folder");
        target = path("plain/t.LOG");
    } else {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("t.LOG"));
        target = path("t.LOG");
    }
    const QStringList before = folderContents();
    EXPECT_FALSE(GetParam().operation(target));
    EXPECT_EQ(folderContents(), before); // nothing half-written left behind
}

const WriteCase kWriteCases[] = {
    {"CreateParentIsFile", BadPath::ParentIsFile, [](const QString& p) { return createLogFileIfMissing(p); }},
    {"CreateFolderInPlace", BadPath::FolderInPlace,
     [](const QString& p) { return createLogFileIfMissing(p); }},
    {"AppendParentIsFile", BadPath::ParentIsFile, [](const QString& p) { return appendToLog(p, "x", true); }},
    {"AppendFolderInPlace", BadPath::FolderInPlace,
     [](const QString& p) { return appendToLog(p, "x", false); }},
    {"InterimParentIsFile", BadPath::ParentIsFile, [](const QString& p) { return writeInterimFile(p, "x"); }},
    {"InterimFolderInPlace", BadPath::FolderInPlace,
     [](const QString& p) { return writeInterimFile(p, "x"); }},
    {"RemoveFolderInPlace", BadPath::FolderInPlace, [](const QString& p) { return removeInterimFile(p); }},
};

INSTANTIATE_TEST_SUITE_P(BadPaths, LogFilesWriteFailure, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The names in the order the operating system lists the folder.
QStringList readdirOrder(const QString& folder)
{
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) return names;
    while (const dirent* e = ::readdir(d))
        names << QFile::decodeName(e->d_name);
    ::closedir(d);
    return names;
}

TEST_F(LogFilesTest, ListsLogFilesSortedIgnoringCaseAndInFolderOrder)
{
    for (const char* name : {"Beta.LOG", "alpha.LOG", "Gamma.LOG", "delta.LOG", ".hidden.LOG", "lower.log",
                             "notes.TXT", "LOG", "Beta.LOG.OLD", "Beta.ERR"})
        write(path(name), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Folder.LOG"));
    ASSERT_TRUE(QFile::link(path("gone"), path("Broken.LOG")));
    ASSERT_TRUE(QFile::link(path("alpha.LOG"), path("Linked.LOG")));

    const LogFolderListing listing = listLogFiles(m_dir.path());
    EXPECT_EQ(listing.sorted, QStringList({"alpha", "Beta", "delta", "Gamma", "Linked"}));

    QStringList expectedOrder;
    for (const QString& name : readdirOrder(m_dir.path()))
        if (QStringList({"Beta.LOG", "alpha.LOG", "Gamma.LOG", "delta.LOG", "Linked.LOG"}).contains(name))
            expectedOrder << name.chopped(4);
    EXPECT_EQ(listing.searchOrder, expectedOrder);
}

TEST_F(LogFilesTest, SortKeepsFolderOrderForNamesEqualIgnoringCase)
{
    for (const char* name : {"b.LOG", "A.LOG", "a.LOG", "B.LOG"})
        write(path(name), "x");
    const LogFolderListing listing = listLogFiles(m_dir.path());
    ASSERT_EQ(listing.searchOrder.size(), 4);
    QStringList as, bs;
    for (const QString& n : listing.searchOrder)
        (n.compare("a", Qt::CaseInsensitive) == 0 ? as : bs) << n;
    EXPECT_EQ(listing.sorted, as + bs);
}

TEST_F(LogFilesTest, EmptyOrMissingFolderListsNothing)
{
    EXPECT_TRUE(listLogFiles(m_dir.path()).sorted.isEmpty());
    const LogFolderListing missing = listLogFiles(path("no-such-folder"));
    EXPECT_TRUE(missing.sorted.isEmpty());
    EXPECT_TRUE(missing.searchOrder.isEmpty());
}

struct RecoveryCase
{
    const char* label;
    QByteArray interim;
    QByteArray appended;
};

void PrintTo(const RecoveryCase& c, std::ostream* os)
{
    *os << c.label;
}

class LogFilesRecovery : public LogFilesTest, public ::testing::WithParamInterface<RecoveryCase>
{
};

TEST_P(LogFilesRecovery, CompletesTheOpenEntryOnce)
{
    const QString log = path("taktomat.LOG");
    const QByteArray before = kHeader + "Fr. 31.12.1999 21:15:07 ";
    write(log, before);
    write(path("taktomat.ERR"), GetParam().interim);

    EXPECT_EQ(recoverInterimFile(log), RecoveryResult::Recovered);
    EXPECT_EQ(read(log), before + GetParam().appended);
    EXPECT_FALSE(QFile::exists(path("taktomat.ERR")));

    EXPECT_EQ(recoverInterimFile(log), RecoveryResult::NothingToDo);
    EXPECT_EQ(read(log), before + GetParam().appended);
}

INSTANTIATE_TEST_SUITE_P(
    Interim, LogFilesRecovery,
    ::testing::Values(RecoveryCase{"Normal", "21:19:07 00:04:00 C M   2   0,24 Provider\r\n",
                                   "21:19:07 00:04:00 C M   2   0,24 Provider\r\n"},
                      RecoveryCase{"EmptyFileAppendsEmptyLine", "", "\r\n"},
                      RecoveryCase{"EmptyFirstLine", "\r\n21:19:07 00:04:00 C M   2   0,24\r\n", "\r\n"},
                      RecoveryCase{"OnlyFirstLine", "21:19:07 00:04:00 C M   2   0,24\r\nrest\r\n",
                                   "21:19:07 00:04:00 C M   2   0,24\r\n"},
                      RecoveryCase{"BareLineFeedAndNoLineEnd", "21:19:07 00:04:00 C M   2   0,24\nrest",
                                   "21:19:07 00:04:00 C M   2   0,24\r\n"},
                      RecoveryCase{"NoLineEnd", "21:19:07 00:04:00 C M   2   0,24",
                                   "21:19:07 00:04:00 C M   2   0,24\r\n"},
                      RecoveryCase{"Utf8Name", "21:19:07 00:04:00 C M   2   0,24 K\xc3\xa4the\r\n",
                                   "21:19:07 00:04:00 C M   2   0,24 K\xc3\xa4the\r\n"},
                      // Left by an older installation in the ANSI code page; written back as UTF-8.
                      RecoveryCase{"Windows1252Name", "21:19:07 00:04:00 C M   2   0,24 K\xe4the \x80\r\n",
                                   "21:19:07 00:04:00 C M   2   0,24 K\xc3\xa4the \xe2\x82\xac\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LogFilesTest, RecoveryWithoutInterimFileDoesNothing)
{
    const QString log = path("taktomat.LOG");
    write(log, kHeader);
    write(path("other.ERR"), "belongs to another log file\r\n");
    EXPECT_EQ(recoverInterimFile(log), RecoveryResult::NothingToDo);
    EXPECT_EQ(read(log), kHeader);
    EXPECT_TRUE(QFile::exists(path("other.ERR")));
}

// A closing part only belongs after an unfinished opening part. Left over from a
// crash just after the line was completed, or from a call whose opening part
// failed to reach the file, it would become a line of its own that fits no column.
TEST_F(LogFilesTest, StaleInterimFileAppendsNothing)
{
    const QByteArray complete =
        kHeader + "Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48 Provider\r\n";
    for (const QByteArray& log : {kHeader, complete, QByteArray()}) {
        write(path("taktomat.LOG"), log);
        write(path("taktomat.ERR"), "21:28:27 00:13:20 C M   4   0,48 Provider\r\n");
        EXPECT_EQ(recoverInterimFile(path("taktomat.LOG")), RecoveryResult::Recovered);
        EXPECT_EQ(read(path("taktomat.LOG")), log);
        EXPECT_FALSE(QFile::exists(path("taktomat.ERR")));
    }
}

// The interim file holds the only copy of the interrupted closing part: a failed
// append must keep it for the next try.
TEST_F(LogFilesTest, FailedAppendKeepsTheInterimFile)
{
    const QByteArray line = "21:19:07 00:04:00 C M   2   0,24 Provider\r\n";
    write(path("gone.ERR"), line);
    EXPECT_EQ(recoverInterimFile(path("gone.LOG")), RecoveryResult::Failed);
    EXPECT_FALSE(QFile::exists(path("gone.LOG")));
    EXPECT_EQ(read(path("gone.ERR")), line);

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("dir.LOG"));
    write(path("dir.ERR"), line);
    EXPECT_EQ(recoverInterimFile(path("dir.LOG")), RecoveryResult::Failed);
    EXPECT_EQ(read(path("dir.ERR")), line);

    // Once the log file is there again, the next try completes the entry.
    write(path("gone.LOG"), kHeader + "Fr. 31.12.1999 21:15:07 ");
    EXPECT_EQ(recoverInterimFile(path("gone.LOG")), RecoveryResult::Recovered);
    EXPECT_EQ(read(path("gone.LOG")), kHeader + "Fr. 31.12.1999 21:15:07 " + line);
}

// A full disk, stood in for by the file-size limit: whatever could not be
// written whole is not there at all, and the caller hears of it.
TEST_F(LogFilesTest, AFullDiskLeavesEveryFileAsItWas)
{
    const QString log = path("taktomat.LOG");
    const QString interim = path("taktomat.ERR");
    const QByteArray running = kHeader + "Di. 16.03.1999 10:00:00 ";
    const QByteArray oldInterim = "10:00:00 00:00:00 C V   1   0,12\r\n";
    write(log, running);
    write(interim, oldInterim);
    {
        FileSizeLimit limit(rlim_t(running.size()) + 9);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(appendToLog(log, "10:02:10 00:02:10 C V   2   0,24 Provider", true));
    }
    {
        FileSizeLimit limit(9);
        EXPECT_FALSE(writeInterimFile(interim, "10:01:30 00:01:30 C V   2   0,24 Provider"));
    }
    EXPECT_EQ(read(log), running);
    EXPECT_EQ(read(interim), oldInterim);
    EXPECT_EQ(folderContents(), QStringList({"taktomat.ERR", "taktomat.LOG"}));
    // The next start completes the entry with what the interim file held.
    EXPECT_EQ(recoverInterimFile(log), RecoveryResult::Recovered);
    EXPECT_EQ(read(log), running + oldInterim);

    // A new log file on a full disk is not left empty or without its header.
    const QString fresh = path("neu.LOG");
    {
        FileSizeLimit limit(20);
        EXPECT_FALSE(createLogFileIfMissing(fresh));
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(createLogFileIfMissing(fresh));
    EXPECT_EQ(read(fresh), kHeader);
}

// Only the opening part an interim file was written for is completed with it;
// anything else at the end of the log is another call's, or no opening part.
TEST_F(LogFilesTest, RecoveryCompletesOnlyTheCallTheInterimFileBelongsTo)
{
    const QByteArray closing = "10:01:30 00:01:30 C V   2   0,24 Provider\r\n";
    const QByteArray own = "Di. 16.03.1999 10:00:00 ";
    struct Case
    {
        const char* what;
        QByteArray logEnd;
        QByteArray after;
    };
    const Case cases[] = {
        {"its own opening part", own, own + closing},
        {"its own, a second off", "Di. 16.03.1999 09:59:59 ", "Di. 16.03.1999 09:59:59 " + closing},
        {"a call of the evening before", "Mo. 15.03.1999 23:59:00 ", "Mo. 15.03.1999 23:59:00 "},
        {"another call's opening part", "Di. 16.03.1999 08:30:00 ", "Di. 16.03.1999 08:30:00 "},
        // What a power cut in the middle of an append leaves is cut off first.
        {"half a closing part after its opening part", own + "10:02:10 0", own + closing},
        {"half a closing part after another's", "Di. 16.03.1999 08:30:00 10:0",
         "Di. 16.03.1999 08:30:00 10:0"},
        {"half an opening part", "Di. 16.03.19", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(path("taktomat.LOG"), kHeader + c.logEnd);
        write(path("taktomat.ERR"), closing);
        EXPECT_EQ(recoverInterimFile(path("taktomat.LOG")), RecoveryResult::Recovered);
        EXPECT_EQ(read(path("taktomat.LOG")), kHeader + c.after);
        EXPECT_FALSE(QFile::exists(path("taktomat.ERR")));
    }
    // A call over midnight: its end time is earlier than its start.
    write(path("taktomat.LOG"), kHeader + "Mo. 15.03.1999 23:59:00 ");
    write(path("taktomat.ERR"), "00:01:30 00:02:30 C V   2   0,24\r\n");
    EXPECT_EQ(recoverInterimFile(path("taktomat.LOG")), RecoveryResult::Recovered);
    EXPECT_EQ(read(path("taktomat.LOG")),
              kHeader + "Mo. 15.03.1999 23:59:00 00:01:30 00:02:30 C V   2   0,24\r\n");
}

// An opening part whose interim file is gone (deleted by hand) is never
// completed; the next call's line starts a line of its own instead of being
// glued onto it.
TEST_F(LogFilesTest, AnOpeningPartStartsALineOfItsOwn)
{
    const QString log = path("taktomat.LOG");
    write(log, kHeader + "Di. 16.03.1999 10:00:00 ");
    ASSERT_TRUE(appendToLog(log, "Di. 16.03.1999 11:00:00 ", false));
    EXPECT_EQ(read(log), kHeader + "Di. 16.03.1999 10:00:00 \r\nDi. 16.03.1999 11:00:00 ");
}

// Files an update cut off by a kill left behind go at the next start, and only
// where the file they belong to is there; a backup that is the only copy of the
// log is put back.
TEST_F(LogFilesTest, LeftoversOfCutOffUpdatesAreRemoved)
{
    const QString log = path("taktomat.LOG");
    write(log, kHeader);
    for (const char* name :
         {"taktomat.OLD", ".taktomat.LOG.a1B2c3", "taktomat.LOG.Zz9Yy8", "taktomat.ERR.q1w2e3",
          "taktomat.LOG.backup1", "taktomat.LOG.bak", "other.OLD", "other.LOG.a1B2c3"})
        write(path(name), "x");
    EXPECT_TRUE(removeLogLeftovers(log));
    EXPECT_EQ(folderContents(), QStringList({"other.LOG.a1B2c3", "other.OLD", "taktomat.LOG",
                                             "taktomat.LOG.backup1", "taktomat.LOG.bak"}));

    write(path("alt.OLD"), kHeader + "Di. 16.03.1999 10:00:00 10:13:20 00:13:20 C N   4   0,48\r\n");
    EXPECT_TRUE(removeLogLeftovers(path("alt.LOG")));
    EXPECT_FALSE(QFile::exists(path("alt.OLD")));
    EXPECT_EQ(read(path("alt.LOG")),
              kHeader + "Di. 16.03.1999 10:00:00 10:13:20 00:13:20 C N   4   0,48\r\n");
}

} // namespace
