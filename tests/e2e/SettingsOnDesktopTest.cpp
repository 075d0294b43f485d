// The settings file as the real program meets it at start-up.
#include <gtest/gtest.h>

#include <QFile>

#include "e2e/DesktopTest.h"
#include "support/Polling.h"

namespace e2e {
namespace {

class SettingsOnDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // A skip or fatal failure in the base SetUp() only leaves that function, so it has to be
        // checked here before desktop is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Created but not started: the program folder exists from here on, so a test can put a
        // settings file there before launch().
        program = std::make_unique<RunningProgram>(*desktop, qgetenv("TAKTOMAT_TEST_DISPLAY"),
                                                   RunningProgram::Setup{});
    }

    void putIni(const QByteArray& text) const
    {
        // The file is closed when f goes out of scope, so the whole text is written before the
        // program is launched.
        QFile f(program->folder() + QStringLiteral("/taktomat.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }

    // The program's icon is shown in the system tray.
    bool trayIconShown() const
    {
        // An embedded icon sits below the tray's window, so the whole window tree is searched
        // rather than the top level alone.
        for (const XWindowId w : desktop->subtree(desktop->root()))
            if (desktop->pidOf(w) == program->pid() && desktop->hasProperty(w, "_XEMBED_INFO") &&
                desktop->isViewable(w))
                return true;
        return false;
    }
};

TEST_F(SettingsOnDesktop, MinimiertStartsAsATrayIconOnly)
{
    putIni("[Konfiguration]\r\nMinimiert=1\r\n");
    QString why;
    // launch() instead of start(), which would wait for the very window that must not appear.
    ASSERT_TRUE(program->launch(&why)) << qPrintable(why);
    ASSERT_TRUE(eventually([&] { return trayIconShown(); }, 20s)) << qPrintable(program->output());
    // The icon shows that start-up has come far enough; from then on the main window has to stay
    // away for a full second.
    EXPECT_TRUE(throughout([&] { return program->findMainWindow() == 0; }, 1s))
        << "the main window was shown";
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
    const QByteArray saved = program->read(QStringLiteral("taktomat.INI"));
    EXPECT_TRUE(saved.contains("Minimiert=1\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("Ver=700\r\n")) << saved.constData();
}

TEST_F(SettingsOnDesktop, AnUnreadableFileEndsTheProgramAfterTheMessageAndIsKept)
{
    // The date entry holds text that is no date, which is what makes the file unreadable.
    const QByteArray damaged = "[CityPlus]\r\nDatum=kein Datum\r\nVerbraucht=250\r\n";
    putIni(damaged);
    QString why;
    ASSERT_TRUE(program->launch(&why)) << qPrintable(why);
    std::vector<XWindowId> boxes;
    ASSERT_TRUE(eventually(
        [&] {
            boxes = program->topLevelWindows(QStringLiteral("Taktomat Pro"));
            return !boxes.empty();
        },
        20s))
        << "no message box; output: " << qPrintable(program->output());
    EXPECT_EQ(program->findMainWindow(), 0u) << "the window came before the settings";
    ASSERT_TRUE(program->pressReturn(boxes.front()));
    EXPECT_EQ(program->waitForEnd(), 1) << qPrintable(program->output());
    // Compared byte for byte, so rewriting the file on the way out would fail the test.
    EXPECT_EQ(program->read(QStringLiteral("taktomat.INI")), damaged);
}

} // namespace
} // namespace e2e
