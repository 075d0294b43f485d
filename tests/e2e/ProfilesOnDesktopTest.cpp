// Dialling from the popup menu of the real program on the simulated dial-up
// service: the redial dialog after a busy line, and a good connection with the
// entry's profile and a companion program.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "config/ConnectionProfile.h"
#include "e2e/DialSimDesktopTest.h"
#include "e2e/ScreenGrab.h"
#include "log/LogLine.h"
#include "support/Polling.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const QString kIni = QStringLiteral("taktomat.INI");

class ProfilesOnDesktop : public DialSimDesktopTest
{
protected:
    // The simulated service's connections, as taktomat-dialsim lists them.
    QString listed()
    {
        QString out;
        dialsim({"list"}, &out);
        return out.mid(out.indexOf(QStringLiteral("Verbindungen:")));
    }

    // The settings file is written into the program's folder before it starts.
    void putIni(const QByteArray& text) { writeFile(program->folder() + "/" + kIni, text); }
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    bool keys(const QStringList& k)
    {
        return program->xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")} + k);
    }
    // Right-click on the window, then keys through the popup menu.
    bool throughPopupMenu(const QStringList& k)
    {
        if (!program->click(QPoint(40, 42), 3)) return false;
        QThread::msleep(400);
        return keys(k);
    }
    // "Verbinden" is the menu's first item; its entries follow the phone book.
    bool dialFromMenu(int entry)
    {
        QStringList k{QStringLiteral("Down"), QStringLiteral("Right")};
        for (int i = 0; i < entry; ++i)
            k << QStringLiteral("Down");
        return throughPopupMenu(k << QStringLiteral("Return"));
    }
    XWindowId redialDialog()
    {
        const std::vector<XWindowId> w = program->topLevelWindows(QStringLiteral("Fehler"));
        return w.empty() ? 0 : w.front();
    }

};

TEST_F(ProfilesOnDesktop, ABusyLineIsRedialledUntilCancelled)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    ASSERT_TRUE(program->terminate());
    putIni("[Konfiguration]\r\nWahlWdh=1\r\nWahlWdhInt=4\r\n");
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);

    ASSERT_TRUE(dialFromMenu(2)); // "Besetzt"
    ASSERT_TRUE(eventually([&] { return listed().contains(QStringLiteral("Besetzt")); }, 5s))
        << "not dialled";
    XWindowId dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = redialDialog()) != 0; }, 10s)) << "no redial dialog";
    EXPECT_FALSE(listed().contains(QStringLiteral("Besetzt"))) << "the failed attempt is hung up";
    QThread::msleep(1300);
    screenshot(*desktop, dialog, "redial-dialog.png");
    // The countdown runs out: the entry is dialled again, fails again, and the
    // dialog comes once more.
    ASSERT_TRUE(eventually([&] { return redialDialog() == 0; }, 8s)) << "the countdown did not close it";
    ASSERT_TRUE(eventually([&] { return listed().contains(QStringLiteral("Besetzt")); }, 5s)) << "no redial";
    ASSERT_TRUE(eventually([&] { return (dialog = redialDialog()) != 0; }, 10s)) << "no second dialog";
    // "&Abbrechen" gives up.
    ASSERT_TRUE(program->click(dialog, QPoint(217, 96)));
    ASSERT_TRUE(eventually([&] { return redialDialog() == 0; }, 5s)) << "cancel did not close it";
    EXPECT_TRUE(throughout([&] { return !listed().contains(QStringLiteral("Besetzt")); }, 6s))
        << "dialled after cancel";
    EXPECT_TRUE(program->isRunning());
    EXPECT_TRUE(program->terminate());
}

TEST_F(ProfilesOnDesktop, AGoodEntryCallsWithItsProfileAndItsCompanion)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    ASSERT_TRUE(program->terminate());
    const QString companion = program->folder() + "/begleiter";
    ASSERT_NO_FATAL_FAILURE(writeFile(companion, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > args\n"
                                                 "echo $$ > pid\nexec sleep 300\n"));
    QFile::setPermissions(companion, QFile::permissions(companion) | QFile::ExeOwner);
    ASSERT_NO_FATAL_FAILURE(writeFile(program->folder() + "/Firma.LOG", ""));
    // "Uni Regio": 15 s lead time, its own log file, a companion program after login.
    putIni("[T-Online]\r\n0=0815-kunde\r\n1=\r\n2=12\r\n3=5\r\n4=Firma\r\n5=/usr/bin/xterm\r\n6=0\r\n"
           "7=1\r\n8=1\r\n9=-e mutt\r\n"
           "[Uni Regio]\r\n0=kunde\r\n1=\r\n2=0\r\n3=15\r\n4=Firma\r\n5=" +
           companion.toUtf8() + "\r\n6=1\r\n7=0\r\n8=1\r\n9=\"zwei Worte\" drei\r\n");
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);

    // The dial-up page shows the first entry's profile.
    if (!qEnvironmentVariableIsEmpty("TAKTOMAT_SCREENSHOTS")) {
        ASSERT_TRUE(throughPopupMenu({QStringLiteral("o")}));
        XWindowId options = 0;
        ASSERT_TRUE(eventually(
            [&] {
                const std::vector<XWindowId> w = program->topLevelWindows(QStringLiteral("Info/Optionen"));
                return (options = w.empty() ? 0 : w.front()) != 0;
            },
            5s));
        ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == options; }, 5s));
        ASSERT_TRUE(keys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right")}));
        screenshot(*desktop, options, "options-dfue-profile.png");
        ASSERT_TRUE(keys({QStringLiteral("Escape")}));
        ASSERT_TRUE(
            eventually([&] { return program->topLevelWindows(QStringLiteral("Info/Optionen")).empty(); }));
        // Started afresh, so the menu below opens with no item of its own chosen.
        ASSERT_TRUE(program->terminate());
        ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    }
    // "Uni Regio"; the menu may miss the keys while the window takes the focus back.
    bool dialled = false;
    for (int attempt = 0; attempt < 3 && !dialled; ++attempt) {
        ASSERT_TRUE(dialFromMenu(1));
        dialled = eventually([&] { return listed().contains(QStringLiteral("Uni Regio")); }, 4s);
    }
    ASSERT_TRUE(dialled) << "not dialled from the menu";
    ASSERT_TRUE(eventually([&] { return program->exists(QStringLiteral("Firma.ERR")); }, 15s))
        << "no call in the profile's log file";
    QFile state(simFile);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_TRUE(state.readAll().contains("\tkunde")) << "dialled with the profile's user id";
    ASSERT_TRUE(eventually([&] { return program->exists(QStringLiteral("pid")); }, 10s)) << "no companion";
    const qint64 pid = program->read(QStringLiteral("pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(program->read(QStringLiteral("args")), "[zwei Worte]\n[drei]\n");
    EXPECT_EQ(::kill(pid_t(pid), 0), 0) << "the companion runs";

    // "Verbindung beenden" is now the menu's first item.
    ASSERT_TRUE(throughPopupMenu({QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(eventually([&] { return !program->exists(QStringLiteral("Firma.ERR")); }, 10s))
        << "not ended";
    EXPECT_FALSE(listed().contains(QStringLiteral("Uni Regio")));
    EXPECT_TRUE(eventually(
        [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z");
        },
        10s))
        << "the companion was not closed";
    const QByteArray log = program->read(QStringLiteral("Firma.LOG"));
    ASSERT_TRUE(log.endsWith("\r\n")) << log.constData();
    const QList<QByteArray> lines = log.trimmed().split('\n');
    const TLogEntry e = splitLogLine(QString::fromUtf8(lines.last()).trimmed());
    EXPECT_EQ(e.Verbindung, QStringLiteral("Uni Regio"));
    const QTime duration = QTime::fromString(e.Dauer, QStringLiteral("hh:mm:ss"));
    EXPECT_GE(QTime(0, 0).secsTo(duration), 15) << "the lead time counts: " << qPrintable(e.Dauer);
    EXPECT_TRUE(program->terminate());
}

} // namespace
} // namespace e2e
