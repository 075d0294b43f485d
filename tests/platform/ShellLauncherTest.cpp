/*
 * Starts real programs through DesktopShellLauncher and judges them from outside: by the files
 * they leave in a temporary folder and by their state under /proc. The fixture notes each pid it
 * gets and kills what still runs at the end, so a failed assertion leaves no program behind.
 * Because programs act on their own time, the tests poll for an effect before they check that
 * something else did not happen. Opening documents is tested without a desktop, by a handler that
 * collects the URLs.
 */
#include "platform/ShellLauncher.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include "support/Polling.h"

namespace {

// Detached programs are reaped by whoever adopts them, maybe late: a zombie has
// ended as well.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself hold spaces and parentheses, so the last ')' counts. In
    // "1234 (sleep) S 1" it is at index 11 and the state letter at 13.
    const int close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

class ShellLauncherTest : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the programs are killed before their
    // working folder is removed.
    ~ShellLauncherTest() override
    {
        for (qint64 pid : m_cleanup)
            if (processRuns(pid)) ::kill(pid_t(pid), SIGKILL);
    }
    qint64 start(const QString& program, const QStringList& args, const QString& dir = {})
    {
        return start(launcher, program, args, dir);
    }
    qint64 start(DesktopShellLauncher& by, const QString& program, const QStringList& args, const QString& dir)
    {
        const qint64 pid = by.startProgram(program, args, dir, ShellLauncher::WindowMode::Minimized);
        // A failed start gives 0, which must not be kept: kill() takes 0 for our own process
        // group.
        if (pid > 0) m_cleanup << pid;
        return pid;
    }

    DesktopShellLauncher launcher;
    QTemporaryDir dir;

private:
    QList<qint64> m_cleanup;
};

TEST_F(ShellLauncherTest, PassesArgumentsVerbatimInTheWorkingFolder)
{
    // Shell syntax in an argument stays text: no shell ever sees it.
    const QStringList names{"a b; touch pwned", "$HOME", "*"};
    const qint64 pid = start(QStringLiteral("touch"), names, dir.path());
    ASSERT_GT(pid, 0);
    for (const QString& name : names)
        EXPECT_TRUE(eventually([&] { return QFile::exists(dir.filePath(name)); })) << qPrintable(name);
    // The program has to be over before the checks for absence, or a surplus file could still
    // appear after them.
    EXPECT_TRUE(eventually([&] { return !processRuns(pid); }));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), names.size());
}

TEST_F(ShellLauncherTest, ProgramThatCannotStartGivesZero)
{
    EXPECT_EQ(start(QStringLiteral("/nonexistent/companion"), {}), 0);
    EXPECT_EQ(start(QString(), {}), 0);
    EXPECT_EQ(launcher.trackedCount(), 0);
}

TEST_F(ShellLauncherTest, TerminateEndsAProgramItStarted)
{
    const qint64 pid = start(QStringLiteral("sleep"), {"30"});
    ASSERT_GT(pid, 0);
    // Shows that the program was alive before, so that its end below can be put down to
    // terminate().
    ASSERT_TRUE(processRuns(pid));
    EXPECT_EQ(launcher.trackedCount(), 1);
    launcher.terminate(pid);
    EXPECT_TRUE(eventually([&] { return !processRuns(pid); }));
    EXPECT_EQ(launcher.trackedCount(), 0);
}

// Polls without running the event loop: what happens must not need this
// program to go on after terminate() (it may be ending).
template <typename Predicate> bool withoutEventLoop(Predicate ready, std::chrono::milliseconds timeout = 10s)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        // Tested before the deadline, so the condition gets a last look after the final pause.
        if (ready()) return true;
        if (deadline.hasExpired()) return false;
        polling::pause(deadline, 20ms);
    }
}

TEST_F(ShellLauncherTest, AProgramIsAskedFirstAndEndedAfterTheGraceAlsoWhenWeAreGone)
{
    // One ignores the request to end; the other ends by itself a moment after it.
    auto ending = std::make_unique<DesktopShellLauncher>();
    // Writes and starts a shell script that runs onTerm on SIGTERM and otherwise loops. A trap
    // that does not exit returns to the loop, which makes "stur" outlive the signal. The shell
    // runs a trap only after its current command, hence the short sleep of 0.1 s.
    const auto script = [&](const char* name, const QByteArray& onTerm) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntrap '" + onTerm + "' TERM\necho bereit > " + name +
                   ".bereit\nwhile :; do sleep 0.1; done\n");
        // Linux refuses to execute a file that is still open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        const qint64 pid = start(*ending, file.fileName(), {}, dir.path());
        // The script writes this file after setting its trap; a signal sent earlier would simply
        // end it.
        EXPECT_TRUE(eventually([&] { return QFile::exists(dir.filePath(QLatin1String(name) + ".bereit")); }));
        return pid;
    };
    const qint64 stubborn = script("stur", "echo gefragt > stur.gefragt");
    const qint64 tidy = script("ordentlich", "sleep 1; echo fertig > ordentlich.fertig; exit 0");
    ASSERT_GT(stubborn, 0);
    ASSERT_GT(tidy, 0);
    ending->terminate(stubborn);
    ending->terminate(tidy);
    ending.reset(); // the launcher is gone, and no event loop runs from here on
    EXPECT_TRUE(withoutEventLoop([&] { return QFile::exists(dir.filePath(QStringLiteral("stur.gefragt"))); }))
        << "asked to end first";
    EXPECT_TRUE(withoutEventLoop([&] { return !processRuns(stubborn); })) << "ended after the grace";
    EXPECT_TRUE(withoutEventLoop([&] { return !processRuns(tidy); }));
    // No polling needed: the script writes the file before it exits, and it has ended by now.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ordentlich.fertig"))))
        << "a program that ends by itself within the grace is not cut short";
}

TEST_F(ShellLauncherTest, TerminateLeavesProcessesItDidNotStartAlone)
{
    QProcess stranger;
    stranger.start(QStringLiteral("sleep"), {"30"});
    ASSERT_TRUE(stranger.waitForStarted(10000));
    launcher.terminate(stranger.processId());
    launcher.terminate(0);
    launcher.terminate(-1); // kill(-1) would signal every process we may signal
    // False means still running after 300 ms, time enough for a wrongly sent signal to show.
    EXPECT_FALSE(stranger.waitForFinished(300));
    EXPECT_EQ(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished(10000);
}

TEST_F(ShellLauncherTest, EndedProgramsAreForgottenAndNotSignalledLater)
{
    const qint64 pid = start(QStringLiteral("true"), {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return !processRuns(pid); }));
    EXPECT_TRUE(eventually([&] { return launcher.trackedCount() == 0; }));
    launcher.terminate(pid); // the pid may belong to someone else by now
    EXPECT_EQ(launcher.trackedCount(), 0);
}

// Receives what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Found by its name through the meta-object, so it must stay a slot (or invokable) and keep
    // this name.
    void open(const QUrl& url) { urls << url; }
};

// URL handlers apply to the whole process. They are removed in the destructor, while the catcher
// still exists, so later tests do not reach a dead object.
class OpenDocumentTest : public ::testing::Test
{
protected:
    OpenDocumentTest()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    }
    ~OpenDocumentTest() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    UrlCatcher catcher;
    DesktopShellLauncher launcher;
};

TEST_F(OpenDocumentTest, LocalPathsBecomeFileUrlsAndUrlsStayAsTheyAre)
{
    struct Case
    {
        QString given;
        QUrl expected;
    };
    // The '#' in the second path must end up as part of the file name; parsed as a URL, the text
    // after it would become the fragment. A relative path is resolved against the current folder.
    const std::vector<Case> cases{
        {"/opt/taktomat/TAKTOMAT.TXT", QUrl::fromLocalFile("/opt/taktomat/TAKTOMAT.TXT")},
        {"/home/x/Mein Ordner/Gebühren #1.LOG", QUrl::fromLocalFile("/home/x/Mein Ordner/Gebühren #1.LOG")},
        {"FAQ.TXT", QUrl::fromLocalFile(QDir::current().absoluteFilePath("FAQ.TXT"))},
        {"https://example.org/tarife?jahr=1999", QUrl("https://example.org/tarife?jahr=1999")},
    };
    for (const Case& c : cases) {
        catcher.urls.clear();
        EXPECT_TRUE(launcher.openDocument(c.given)) << qPrintable(c.given);
        // Ends the test here, as first() must not be called on an empty list.
        ASSERT_EQ(catcher.urls.size(), 1) << qPrintable(c.given);
        EXPECT_EQ(catcher.urls.first(), c.expected) << qPrintable(c.given);
        if (c.expected.isLocalFile()) {
            EXPECT_EQ(catcher.urls.first().toLocalFile(), QDir::current().absoluteFilePath(c.given));
        }
    }
}

TEST_F(OpenDocumentTest, NothingToOpenFails)
{
    EXPECT_FALSE(launcher.openDocument(QString()));
    EXPECT_TRUE(catcher.urls.isEmpty());
}

} // namespace

#include "ShellLauncherTest.moc"
