// Printing through a real CUPS: a cupsd of the test's own, with the cups-pdf
// printer as the default, listening on a socket in a temporary folder. The job
// reaches the queue under its name and the PDF that cups-pdf writes reads back.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "log/FrmLog.h"
#include "log/LogLine.h"
#include "log/PrintSpooler.h"
#include "log/QStringPrinter.h"
#include "support/FakeClock.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/FakeDialogs.h"
#pragma GCC diagnostic pop

namespace {

// A driver name as lpadmin takes it after -m; the server looks it up in its own list.
const char* const kPpd = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd";

// Polls until ready() holds; false when the time is up.
template <typename Ready> bool within(int ms, Ready ready)
{
    const QDeadlineTimer deadline(ms);
    // ready() is asked before the clock is looked at, so it runs at least once, and a condition
    // met during the last pause still counts.
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    // Error output is part of the result, so a caller can compare it with an empty string to check
    // that a command had nothing to complain about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
    }
    // A program that crashed or was killed after the 30 seconds has no exit code of its own and
    // gives -1.
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

QString pdfText(const QString& path)
{
    // The final "-" sends the text to standard output, where run() collects it; -layout keeps the
    // columns side by side.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// SetUp builds the server in a fixed order: folders, configuration, rights, cupsd, its socket,
// then the printer, because lpadmin needs a server that answers. TearDown also runs when SetUp
// skipped or failed and must cope with a server that never started.
class PrintServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are given because the sbin ones are often missing from a user's PATH.
        // GTEST_SKIP returns from SetUp, and the test body doesn't run.
        for (const char* tool : {"cupsd", "lpadmin", "lp", "lpstat", "cupsreject", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(tool),
                                               {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
                    .isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (!QFile::exists("/usr/lib/cups/backend/cups-pdf")) GTEST_SKIP() << "cups-pdf is not installed";
        // cupsd drops its rights to the user "lp" for filters and backends,
        // which only root can do.
        if (::geteuid() != 0) GTEST_SKIP() << "a print server of its own needs root here";
        const group* lp = ::getgrnam("lp");
        ASSERT_NE(lp, nullptr) << "no group lp";
        ASSERT_TRUE(m_root.isValid());
        // One second early, so a PDF still counts where file times are kept in whole seconds: a
        // start at 12:00:00.7 would otherwise rule out a file stamped 12:00:00.
        m_started = QDateTime::currentDateTime().addSecs(-1);

        const QString t = m_root.path();
        for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log"})
            ASSERT_TRUE(QDir(t).mkpath(QLatin1String(sub)));
        // Listens on the socket alone and opens no network port. Without authentication, lpadmin
        // and cupsreject can work without asking for a password. The one arg(t) fills each %1 in
        // the text.
        writeFile("etc/cupsd.conf",
                  QStringLiteral("Listen %1/cups.sock\n"
                                 "LogLevel info\n"
                                 "WebInterface No\n"
                                 "Browsing No\n"
                                 "DefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                 "    Allow all\n  </Limit>\n</Policy>\n")
                      .arg(t));
        // cupsd refuses "User root"; the folders it writes are the group lp's.
        writeFile("etc/cups-files.conf", QStringLiteral("User lp\nGroup lp\nSystemGroup root\n"
                                                        "ServerRoot %1/etc\nRequestRoot %1/spool\n"
                                                        "TempDir %1/spool/tmp\nCacheDir %1/cache\n"
                                                        "StateDir %1/state\nServerBin /usr/lib/cups\n"
                                                        "DataDir /usr/share/cups\nPrintcap %1/printcap\n"
                                                        "AccessLog %1/log/access_log\n"
                                                        "ErrorLog %1/log/error_log\n"
                                                        "PageLog %1/log/page_log\nFileDevice No\n")
                                             .arg(t));
        // Comes after the files are written, since -R reaches only what is already there. Both
        // commands are silent on success, hence the empty string.
        ASSERT_EQ(run("chgrp", {"-R", "lp", t}), QString());
        // The capital X gives the right to enter to folders without making plain files executable.
        ASSERT_EQ(run("chmod", {"-R", "g+rwX", t}), QString());
        // QTemporaryDir creates its folder for the owner alone. Other users, such as lp, have to
        // pass through it to reach anything below.
        ASSERT_EQ(::chmod(QFile::encodeName(t).constData(), 0755), 0);

        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground as a direct child, so state() and terminate() act on
        // the server itself.
        m_cupsd.start("cupsd", {"-f", "-c", t + "/etc/cupsd.conf", "-s", t + "/etc/cups-files.conf"});
        ASSERT_TRUE(m_cupsd.waitForStarted(10000));
        // Also ends when cupsd exits, so a bad configuration shows at once, with its output,
        // instead of after 15 seconds.
        ASSERT_TRUE(within(
            15000, [&] { return QFile::exists(t + "/cups.sock") || m_cupsd.state() != QProcess::Running; }));
        ASSERT_EQ(m_cupsd.state(), QProcess::Running)
            << qPrintable(QString::fromLocal8Bit(m_cupsd.readAll()));
        // This process, its print engine and the "lp" it starts talk to this server only.
        qputenv("CUPS_SERVER", QFile::encodeName(t + "/cups.sock"));

        int rc = 0;
        // -E has to follow -p: there it enables the queue and lets it accept jobs, while in front
        // it would ask for encryption. The exit code decides, and the output is kept for the
        // failure message.
        const QString added = run("lpadmin", {"-p", "PDF", "-E", "-v", "cups-pdf:/", "-m", kPpd}, &rc);
        ASSERT_EQ(rc, 0) << qPrintable(added);
        ASSERT_EQ(run("lpadmin", {"-d", "PDF"}, &rc), QString());
        ASSERT_EQ(rc, 0);
        // cups-pdf takes PostScript; the cairo renderer turns our PDF into
        // PostScript that keeps the text readable for pdftotext afterwards.
        run("lpadmin", {"-p", "PDF", "-o", "pdftops-renderer-default=pdftocairo"}, &rc);
        ASSERT_EQ(rc, 0);
    }

    void TearDown() override
    {
        // Still NotRunning after a skip, and then there is nothing to stop.
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(5000);
            }
        }
        // These lie in the user's home and don't go away with the temporary folder.
        for (const QString& pdf : m_pdfs)
            QFile::remove(pdf);
        qunsetenv("CUPS_SERVER");
    }

    void writeFile(const char* name, const QString& text)
    {
        // f closes at the end of the function, so the text is on disk before cupsd reads it.
        QFile f(m_root.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // What cups-pdf wrote for this test: it writes into ~/PDF of the job's user.
    QStringList newPdfs() const
    {
        // May be null for a user without an entry; the folder of root is used then. The result
        // belongs to the C library and is not freed.
        const passwd* me = ::getpwuid(::geteuid());
        const QDir out(QString::fromLocal8Bit(me ? me->pw_dir : "/root") + QStringLiteral("/PDF"));
        QStringList found;
        // A missing folder gives an empty list, so polling can start before the first PDF exists.
        // Files of earlier runs are left out by their time.
        for (const QFileInfo& f : out.entryInfoList({"*.pdf"}, QDir::Files))
            if (f.fileName().contains("Taktomat-Logdatei") && f.lastModified() >= m_started)
                found << f.absoluteFilePath();
        return found;
    }

    // Declared before m_cupsd and therefore destroyed after it: the folder outlasts the process
    // that uses it.
    QTemporaryDir m_root;
    QProcess m_cupsd;
    QDateTime m_started;
    QStringList m_pdfs;
};

TEST_F(PrintServer, TheJobReachesTheQueueUnderItsNameAndPrints)
{
    // The real spooler, not the fake one; it sees PDF as the default because CUPS_SERVER already
    // points to the test's server.
    EXPECT_EQ(PrintSpooler::instance().defaultPrinter(), "PDF");

    FakeClock clock(1999, 3, 15, 12);
    FakeDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray header = QByteArray(LogHeader) + "\r\n";
    QFile log(dir.filePath("taktomat.LOG"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(header + "Mo. 15.03.1999 10:00:00 10:13:20 00:13:20 C N   4   0,48 Provider\r\n");
    // Writes out the entry before the viewer loads the file.
    log.close();
    LogViewerSetup setup;
    setup.logFileName = log.fileName();
    setup.logFolder = dir.path() + QLatin1Char('/');
    setup.iniFileName = dir.filePath("taktomat.INI");
    TFrmLog viewer(setup);
    viewer.show();

    viewer.findChild<QPushButton*>("BtnDrucken")->click();
    // No message means the job was accepted. Checking it here also lets the later check for
    // exactly one message speak for the second click alone.
    EXPECT_TRUE(dialogs.messages.empty())
        << qPrintable(dialogs.messages.empty() ? QString() : dialogs.messages[0].text);
    EXPECT_TRUE(dialogs.confirmations.empty());

    // The server records the job under its name when it has printed it.
    const QString pageLog = m_root.filePath("log/page_log");
    // lpstat runs only if the wait fails, to show the state of the jobs.
    ASSERT_TRUE(within(60000, [&] {
        QFile f(pageLog);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("Taktomat-Logdatei");
    })) << qPrintable(run("lpstat", {"-W", "all", "-l", "-o"}));
    ASSERT_TRUE(within(60000, [&] { return !newPdfs().isEmpty(); })) << "no PDF from cups-pdf";
    // Kept in the member so that TearDown removes them even if a later check fails.
    m_pdfs = newPdfs();
    QString printed;
    // The file can be there before it is complete, so it is read again until the line with the
    // averages appears.
    ASSERT_TRUE(within(20000, [&] {
        printed = pdfText(m_pdfs.first());
        return printed.contains("Durchschnitt:");
    })) << qPrintable(printed);
    // The log has one entry, so both dates of the title are the same.
    EXPECT_TRUE(printed.contains("Logdatei vom 15.03.99 bis 15.03.99")) << qPrintable(printed);
    EXPECT_TRUE(printed.contains("Verbindung:"));
    EXPECT_TRUE(printed.contains("Provider"));
    EXPECT_TRUE(printed.contains(QString::fromUtf8("Gesamt (1 Einträge):"))) << qPrintable(printed);

    // A printer that takes no jobs: the refusal is reported in German.
    int rc = 0;
    // The queue stays in place and turns away new jobs, so the second click gets as far as the
    // server and is refused there.
    run("cupsreject", {"PDF"}, &rc);
    ASSERT_EQ(rc, 0);
    viewer.findChild<QPushButton*>("BtnDrucken")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the beginning is compared; the reason follows on the next line and is not checked.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Der Druckauftrag wurde vom Drucksystem abgelehnt:\n"))
        << qPrintable(dialogs.messages[0].text);
}

} // namespace
