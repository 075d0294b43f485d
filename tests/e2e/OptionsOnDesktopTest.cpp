// The options dialog of the real program, opened from its popup menu and used
// with the keyboard as a person would; the settings must outlive a restart.
#include <gtest/gtest.h>

#include <QThread>

#include "e2e/DialSimDesktopTest.h"
#include "e2e/ScreenGrab.h"
#include "support/Polling.h"

namespace e2e {
namespace {

const QString kTitle = QStringLiteral("Info/Optionen");
const QString kIni = QStringLiteral("taktomat.INI");

class OptionsOnDesktop : public DialSimDesktopTest
{
protected:
    XWindowId waitForOptions()
    {
        XWindowId found = 0;
        eventually([&] {
            const std::vector<XWindowId> w = program->topLevelWindows(kTitle);
            found = w.empty() ? 0 : w.front();
            return found != 0;
        });
        return found;
    }

    // The value stored under a key, or "<none>".
    QString stored(const QString& key)
    {
        const QString text = QString::fromUtf8(program->read(kIni));
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
        return QStringLiteral("<none>");
    }

    // Keys as xdotool names them, one after the other into the focused window.
    bool pressKeys(const QStringList& keys)
    {
        return program->xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys);
    }

};

TEST_F(OptionsOnDesktop, ChangesOnEveryPageOutliveARestart)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    EXPECT_TRUE(desktop->atomNames(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

    // Right mouse button on the window, then the menu's "&Optionen...".
    ASSERT_TRUE(program->click(QPoint(100, 25), 3));
    QThread::msleep(300);
    ASSERT_TRUE(pressKeys({QStringLiteral("o")}));
    const XWindowId options = waitForOptions();
    ASSERT_NE(options, 0u) << "the options dialog did not open";
    ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == options; }, 5s));
    const QRect frame = desktop->geometryOnRoot(options);
    EXPECT_EQ(frame.size(), QSize(332, 453));
    EXPECT_FALSE(desktop->atomNames(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"))
        << "the main window must not cover the dialog";
    screenshot(*desktop, options, "options-info.png");

    // The focus starts on the page captions: Right goes to the next page, Tab
    // into it, Shift+Tab back to the captions.
    // "&Allgemein": the first box, "Immer im Vordergrund", is cleared.
    ASSERT_TRUE(pressKeys({"Right", "Tab", "space"}));
    screenshot(*desktop, options, "options-allgemein.png");
    // "&Signale": the warning time, first field of the page, becomes 20.
    ASSERT_TRUE(pressKeys({"shift+Tab", "Right", "Tab", "ctrl+a", "2", "0"}));
    screenshot(*desktop, options, "options-signale.png");
    // "&DFÜ-Netzwerk-Verbindungen": back from the buttons to "Wahlwiederholung".
    ASSERT_TRUE(
        pressKeys({"shift+Tab", "Right", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space"}));
    screenshot(*desktop, options, "options-dfue.png");
    ASSERT_TRUE(pressKeys({"Return"}));
    ASSERT_TRUE(eventually([&] { return program->topLevelWindows(kTitle).empty(); })) << "OK did not close";

    EXPECT_EQ(stored(QStringLiteral("ImmerVorne")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("WarnZeit")), QStringLiteral("20"));
    EXPECT_EQ(stored(QStringLiteral("WahlWdh")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Ver")), QStringLiteral("700"));
    EXPECT_FALSE(desktop->atomNames(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"))
        << "no longer in the foreground after OK";
    ASSERT_TRUE(program->terminate());

    // Started again, the program reads them back; ending it writes them again.
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    EXPECT_FALSE(desktop->atomNames(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    ASSERT_TRUE(program->terminate());
    EXPECT_EQ(stored(QStringLiteral("ImmerVorne")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("WarnZeit")), QStringLiteral("20"));
    EXPECT_EQ(stored(QStringLiteral("WahlWdh")), QStringLiteral("1"));
}

} // namespace
} // namespace e2e
