// The program as `cmake --install` lays it out under a prefix of its own: it
// runs from there, keeps its files in $XDG_DATA_HOME/taktomat/ and finds its
// help texts in share/taktomat/ and its sound module in lib/taktomat/.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "e2e/DesktopTest.h"
#include "support/Polling.h"

namespace {

using namespace e2e;

// One installation for all tests of the runner.
class Installation
{
public:
    static Installation& instance()
    {
        static Installation installation;
        return installation;
    }

    bool ok() const { return m_ok; }
    const QString& log() const { return m_log; }
    QString path(const QString& relative) const { return QDir(m_prefix.path()).filePath(relative); }

private:
    Installation()
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(TAKTOMAT_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(TAKTOMAT_BUILD_DIR),
                     QStringLiteral("--prefix"), m_prefix.path()});
        m_ok = m_prefix.isValid() && cmake.waitForFinished(120000) &&
               cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
        m_log = QString::fromLocal8Bit(cmake.readAll());
    }

    QTemporaryDir m_prefix;
    bool m_ok = false;
    QString m_log;
};

// Runs the installed program without a display, for the options that only print.
struct Printed
{
    int exitCode = -1;
    QString out;
};

Printed runInstalled(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(Installation::instance().path(QStringLiteral("bin/taktomat")), arguments);
    Printed printed;
    if (program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit)
        printed.exitCode = program.exitCode();
    printed.out = QString::fromUtf8(program.readAllStandardOutput());
    return printed;
}

TEST(InstalledProgram, LaysOutTheDesktopFiles)
{
    const Installation& installed = Installation::instance();
    ASSERT_TRUE(installed.ok()) << qPrintable(installed.log());
    for (const char* file :
         {"bin/taktomat", "bin/taktomat-dialsim", "lib/taktomat/libtaktomat_sound.so", "lib/taktomat/libtaktomat_xres.so",
          "share/taktomat/TAKTOMAT.TXT", "share/taktomat/FAQ.TXT", "share/applications/taktomat.desktop",
          "share/icons/hicolor/16x16/apps/taktomat.png", "share/icons/hicolor/32x32/apps/taktomat.png",
          "share/icons/hicolor/48x48/apps/taktomat.png", "share/icons/hicolor/256x256/apps/taktomat.png",
          "share/icons/hicolor/scalable/apps/taktomat.svg", "share/man/man1/taktomat.1.gz",
          "share/man/man1/taktomat-dialsim.1.gz", "share/metainfo/de.taktomat.taktomat.metainfo.xml",
          "share/metainfo/de.taktomat.taktomat.auswertix.metainfo.xml", "share/doc/taktomat/copyright"})
        EXPECT_TRUE(QFileInfo(installed.path(QLatin1String(file))).isFile()) << file;
    QFile desktopFile(installed.path(QStringLiteral("share/applications/taktomat.desktop")));
    ASSERT_TRUE(desktopFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktopFile.readAll());
    for (const char* line : {"Exec=taktomat", "Icon=taktomat", "Categories=Network;Dialup;Telephony;"})
        EXPECT_TRUE(entry.contains(QLatin1String(line))) << line;
    // The installed program looks for its module in no folder of the build tree
    // (debug information may still name the sources there).
    QFile binary(installed.path(QStringLiteral("bin/taktomat")));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    const QByteArray code = binary.readAll();
    EXPECT_FALSE(code.contains(QByteArrayLiteral(TAKTOMAT_BUILD_DIR "/src/libtaktomat_sound.so")));
    EXPECT_FALSE(code.contains(QByteArrayLiteral(TAKTOMAT_BUILD_DIR "/src\0")));
}

TEST(InstalledProgram, HelpAndVersionPrintAndEndWithoutADisplay)
{
    ASSERT_TRUE(Installation::instance().ok()) << qPrintable(Installation::instance().log());
    const Printed help = runInstalled({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"Aufruf: taktomat", "/L:", "/V:", "/I:", "TAKTOMAT_HOME", "TAKTOMAT_CLOCK_START",
                             "TAKTOMAT_CLOCK_SPEED", "TAKTOMAT_DIALUP", "DFÜ-Verbindung"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text << "\n" << qPrintable(help.out);
    const Printed version = runInstalled({QStringLiteral("/L:test"), QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Taktomat Pro 7.0\n"));
}

class InstalledOnDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(Installation::instance().ok()) << qPrintable(Installation::instance().log());
        ASSERT_TRUE(m_scratch.isValid());
        // Documents are opened with xdg-open; this one only notes what it was given.
        const QString fakeBin = m_scratch.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(fakeBin));
        QFile opener(fakeBin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openedRecord().toLocal8Bit() + "'\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The online-time signal plays a sound file two seconds into a call.
        ASSERT_TRUE(QDir().mkpath(dataHome() + QStringLiteral("/taktomat")));
        const QString sound = m_scratch.filePath(QStringLiteral("signal.wav"));
        ASSERT_TRUE(writeWave(sound));
        QFile ini(dataHome() + QStringLiteral("/taktomat/taktomat.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Konfiguration]\r\nSignalDM=2\r\nWarnZeitDM=00:00:02\r\nSoundDM=" + sound.toUtf8() +
                  "\r\n");
        ini.close();

        RunningProgram::Setup setup;
        setup.binary = Installation::instance().path(QStringLiteral("bin/taktomat"));
        setup.environment = {
            {QStringLiteral("TAKTOMAT_HOME"), QString()},
            {QStringLiteral("XDG_DATA_HOME"), dataHome()},
            {QStringLiteral("PATH"), fakeBin + QLatin1Char(':') + qEnvironmentVariable("PATH")}};
        startProgram(setup);
    }

    static bool writeWave(const QString& path)
    {
        // 8 kHz, 16-bit mono PCM, a tenth of a second of silence.
        const quint32 samples = 800;
        QByteArray wave;
        const auto le32 = [&](quint32 v) { wave.append(reinterpret_cast<const char*>(&v), 4); };
        const auto le16 = [&](quint16 v) { wave.append(reinterpret_cast<const char*>(&v), 2); };
        wave += "RIFF";
        le32(36 + samples * 2);
        wave += "WAVEfmt ";
        le32(16);
        le16(1);
        le16(1);
        le32(8000);
        le32(16000);
        le16(2);
        le16(16);
        wave += "data";
        le32(samples * 2);
        wave += QByteArray(int(samples * 2), '\0');
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size();
    }

    // The shared objects the program has loaded.
    QString mappedFiles() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program->pid()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
    }

    QString dataHome() const { return m_scratch.filePath(QStringLiteral("data")); }
    QString openedRecord() const { return m_scratch.filePath(QStringLiteral("opened.txt")); }
    QString opened() const
    {
        QFile file(openedRecord());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    // The program's open popup menus (the context menu and its submenus): its
    // windows straight on the root, which the window manager does not frame.
    int openMenus()
    {
        int count = 0;
        for (const XWindowId w : desktop->subtree(desktop->root()))
            if (desktop->pidOf(w) == program->pid() && desktop->isViewable(w) &&
                desktop->topLevelAncestor(w) == w)
                ++count;
        return count;
    }

private:
    QTemporaryDir m_scratch;
};

TEST_F(InstalledOnDesktop, KeepsItsFilesInTheDataHomeAndFindsHelpAndSound)
{
    // The log file is created at start-up, in the data home and not beside the binary.
    const QString folder = dataHome() + QStringLiteral("/taktomat/");
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("taktomat.LOG")));
    EXPECT_EQ(QDir(Installation::instance().path(QStringLiteral("bin")))
                  .entryList({QStringLiteral("*.LOG"), QStringLiteral("*.INI")}, QDir::Files),
              QStringList());

    // Hilfe > Anleitung... from the context menu opens the installed manual.
    ASSERT_TRUE(program->click(QPoint(20, 20), 3));
    ASSERT_TRUE(eventually([&] { return openMenus() == 1; })) << "no context menu";
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("h")}));
    ASSERT_TRUE(eventually([&] { return openMenus() == 2; })) << "no help menu";
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    const QString manual =
        QUrl::fromLocalFile(Installation::instance().path(QStringLiteral("share/taktomat/TAKTOMAT.TXT")))
            .toString();
    EXPECT_TRUE(eventually([&] { return opened().contains(manual); }))
        << "opened: " << qPrintable(opened()) << "\noutput: " << qPrintable(program->output());

    // The start button starts a call; its online-time signal loads the
    // installed sound module.
    ASSERT_TRUE(program->click(QPoint(1 + 4 + 12, 1 + 4 + 12)));
    const QString module = Installation::instance().path(QStringLiteral("lib/taktomat/libtaktomat_sound.so"));
    EXPECT_TRUE(eventually([&] { return mappedFiles().contains(module); }))
        << "output: " << qPrintable(program->output());
    EXPECT_TRUE(program->terminate());
}

} // namespace
