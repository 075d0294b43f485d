// How the real program ends on a real desktop: companion programs that would
// outlive it, termination signals at awkward moments.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "e2e/DialSimDesktopTest.h"
#include "support/Polling.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z");
}

class EndingOnDesktop : public DialSimDesktopTest
{
protected:
    void TearDown() override
    {
        if (m_companion > 0 && processRuns(m_companion)) ::kill(pid_t(m_companion), SIGKILL);
    }

    static void writeFile(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // "Uni Regio" starts a program after login that is to be closed with the
    // connection and that ignores SIGTERM; the settings add more.
    void startWithObstinateCompanion(const QByteArray& settings)
    {
        ASSERT_NO_FATAL_FAILURE(startProgram(setup));
        ASSERT_TRUE(program->terminate());
        const QString companion = program->folder() + "/stur";
        ASSERT_NO_FATAL_FAILURE(writeFile(companion, "#!/bin/sh\ntrap '' TERM\necho $$ > pid\nexec sleep 300\n"));
        QFile::setPermissions(companion, QFile::permissions(companion) | QFile::ExeOwner);
        ASSERT_NO_FATAL_FAILURE(writeFile(program->folder() + "/taktomat.INI",
                                          settings + "[Uni Regio]\r\n0=kunde\r\n1=\r\n2=0\r\n3=0\r\n4=(Kontextmenü)\r\n5=" +
                                              companion.toUtf8() + "\r\n6=1\r\n7=0\r\n8=1\r\n9=\r\n"));
        QString why;
        ASSERT_TRUE(program->start(&why)) << qPrintable(why);
        ASSERT_EQ(dialsim({"up", "Uni Regio"}, &why), 0) << qPrintable(why);
        ASSERT_TRUE(eventually([&] { return program->exists(QStringLiteral("pid")); }, 15s)) << "no companion";
        m_companion = program->read(QStringLiteral("pid")).trimmed().toLongLong();
        ASSERT_GT(m_companion, 0);
        ASSERT_TRUE(processRuns(m_companion));
        ASSERT_TRUE(eventually([&] { return program->exists(QStringLiteral("taktomat.ERR")); }, 10s))
            << "no call";
    }

    qint64 m_companion = 0;
};

// The program ends within the three seconds that a companion gets to end after
// the hang-up: by "Taktomat nach Verbindungsende schließen" or by SIGTERM.
TEST_F(EndingOnDesktop, ACompanionToBeClosedEndsEvenWhenTheProgramEndsFirst)
{
    {
        SCOPED_TRACE("closing after the connection's end");
        ASSERT_NO_FATAL_FAILURE(startWithObstinateCompanion("[Konfiguration]\r\nAutoBeenden=1\r\n"));
        QString why;
        ASSERT_EQ(dialsim({"down", "Uni Regio"}, &why), 0) << qPrintable(why);
        EXPECT_EQ(program->waitForEnd(10s), 0) << qPrintable(program->output());
        EXPECT_TRUE(eventually([&] { return !processRuns(m_companion); }, 10s)) << "the companion outlived us";
    }
    {
        SCOPED_TRACE("SIGTERM right after the hang-up");
        ASSERT_NO_FATAL_FAILURE(startWithObstinateCompanion(""));
        QString why;
        ASSERT_EQ(dialsim({"down", "Uni Regio"}, &why), 0) << qPrintable(why);
        // The hang-up has asked the companion to end once the call's line is complete.
        ASSERT_TRUE(eventually([&] { return !program->exists(QStringLiteral("taktomat.ERR")); }, 10s))
            << program->read(QStringLiteral("taktomat.LOG")).constData();
        EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
        EXPECT_TRUE(eventually([&] { return !processRuns(m_companion); }, 10s)) << "the companion outlived us";
    }
}

// A termination signal while the start-up shows a message box: the box holds
// nothing back, and the program ends as "&Beenden" does, with its settings saved.
TEST_F(EndingOnDesktop, ASignalDuringAStartUpMessageEndsTheProgramCleanly)
{
    RunningProgram::Setup later = setup;
    later.clockStart = QStringLiteral("2000-01-03T10:00:00"); // the holiday tables have ended
    program = std::make_unique<RunningProgram>(*desktop, qgetenv("TAKTOMAT_TEST_DISPLAY"), later);
    QString why;
    ASSERT_TRUE(program->launch(&why)) << qPrintable(why);
    ASSERT_NE(waitForWindow(QStringLiteral("Taktomat Pro")), 0u) << "no date warning";
    EXPECT_TRUE(program->terminate()) << "not ended by itself: " << qPrintable(program->output());
    EXPECT_TRUE(program->read(QStringLiteral("taktomat.INI")).contains("[Konfiguration]"))
        << "the settings were not saved";
}

// A termination signal during a call on a full disk: the end's own message
// about the settings that could not be written waits for nobody, and the
// call's line (which still fits) is completed.
TEST_F(EndingOnDesktop, TheEndsOwnMessageOnAFullDiskHoldsNothingBack)
{
    // The program as a shell starts it with a file size limit of 512 bytes.
    QTemporaryDir wrapperDir;
    const QString wrapper = wrapperDir.filePath(QStringLiteral("taktomat-full-disk"));
    ASSERT_NO_FATAL_FAILURE(writeFile(wrapper, "#!/bin/sh\ntrap '' XFSZ\nulimit -f 1\nexec '" TAKTOMAT_BINARY
                                               "' \"$@\"\n"));
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFile::ExeOwner);
    RunningProgram::Setup full = setup;
    full.binary = wrapper;
    program = std::make_unique<RunningProgram>(*desktop, qgetenv("TAKTOMAT_TEST_DISPLAY"), full);
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    ASSERT_TRUE(program->click(QPoint(16, 16))); // "manuell Starten"
    ASSERT_TRUE(eventually([&] { return program->exists(QStringLiteral("taktomat.ERR")); }, 10s)) << "no call";
    EXPECT_TRUE(program->terminate()) << "not ended by itself: " << qPrintable(program->output());
    EXPECT_TRUE(program->output().contains(QStringLiteral("Fehler beim Schreiben der Inidatei!")))
        << qPrintable(program->output());
    const QByteArray log = program->read(QStringLiteral("taktomat.LOG"));
    EXPECT_EQ(log.count("\r\n"), 2) << log.constData();
    EXPECT_FALSE(program->exists(QStringLiteral("taktomat.ERR")));
}

} // namespace
} // namespace e2e
