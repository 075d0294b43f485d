// The tariff overview of the real program on a real desktop: opened from the
// popup menu, its chart in the three representations as the screen shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "e2e/DesktopTest.h"
#include "support/Polling.h"
#include "e2e/ScreenGrab.h"

namespace e2e {
namespace {

const QString kTitle = QStringLiteral("Tarifübersicht");
// The paint box in the window's client area.
const QPoint kChart(23, 131);
constexpr int kChartHeight = 194;
// Left edges of the seven bars on the 480-pixel grid.
constexpr int kBarLeft[7] = {0, 40, 100, 180, 240, 360, 420};
// The items of "Darstellung:" as the window lays them out.
QPoint representationItem(int i)
{
    return {300, 32 + 16 * i};
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <=
           40;
}

class TariffOverview : public DesktopTest
{
protected:
    // Right-click on the main window, "&Tarifübersicht..." by its accelerator.
    XWindowId open() { return openFromPopupMenu(QStringLiteral("t"), kTitle); }

    QImage chart(XWindowId window)
    {
        const QRect client = desktop->geometryOnRoot(window);
        return grabScreen(*desktop, QRect(client.topLeft() + kChart, QSize(480, kChartHeight)));
    }

    // Waits until every bar stands in its colour up to its top and no higher.
    bool barsShow(XWindowId window, QRgb colour, const std::vector<int>& tops, QString* why)
    {
        return eventually(
            [&] {
                const QImage image = chart(window);
                if (image.isNull()) return false;
                for (std::size_t i = 0; i < tops.size(); ++i) {
                    const int x = (tops.size() == 1 ? 0 : kBarLeft[i]) + 1;
                    const bool top = near(image.pixel(x, tops[i]), colour);
                    const bool bottom = near(image.pixel(x, kChartHeight - 1), colour);
                    const bool above = tops[i] > 0 && near(image.pixel(x, tops[i] - 1), colour);
                    if (!top || !bottom || above) {
                        *why = QStringLiteral("bar %1 at %2: top %3, bottom %4, above %5")
                                   .arg(i)
                                   .arg(tops[i])
                                   .arg(top)
                                   .arg(bottom)
                                   .arg(above);
                        return false;
                    }
                }
                return true;
            },
            5s);
    }

    // The window with its frame, for the documentation, when asked for.
    void keepScreenshot(XWindowId window, const char* name)
    {
        const QString folder = qEnvironmentVariable("TAKTOMAT_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        const XWindowId frame = desktop->topLevelAncestor(window);
        const QImage shot = grabScreen(*desktop, desktop->geometryOnRoot(frame ? frame : window));
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QLatin1String(name)))) << name;
    }

    // Looked up afresh: a change of the stay-on-top style gives the window a new X window.
    bool mainWindowOnTop()
    {
        const XWindowId w = desktop->findWindow(program->pid(), QStringLiteral("Taktomat"));
        return w && desktop->atomNames(w, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }
};

TEST_F(TariffOverview, OpensFromTheMenuDrawsTheThreeViewsAndKeepsTheChoice)
{
    // A Tuesday: the working-day tariff is preselected.
    ASSERT_NO_FATAL_FAILURE(startProgram({QStringLiteral("1999-03-16T10:00:00"), 1}));
    ASSERT_TRUE(eventually([&] { return mainWindowOnTop(); }, 5s));
    const XWindowId w = open();
    ASSERT_NE(w, 0u) << "the menu item opened no overview";
    EXPECT_EQ(desktop->geometryOnRoot(w).size(), QSize(527, 376));
    // Framed: the main window leaves the top while the overview is open.
    EXPECT_TRUE(eventually([&] { return !mainWindowOnTop(); }, 5s));

    QString why;
    // City Call in seconds per unit: 240, 240, 150, 90, 90, 150, 240 s on a 240-s scale.
    EXPECT_TRUE(barsShow(w, qRgb(255, 0, 0), {0, 0, 73, 122, 122, 73, 0}, &why)) << qPrintable(why);
    // The marker at 10:00, a third of the way in.
    EXPECT_TRUE(near(chart(w).pixel(200, 100), qRgb(0, 0, 0)));
    keepScreenshot(w, "tariff-overview-seconds.png");

    // Regio Call in DM per minute.
    ASSERT_TRUE(program->click(w, QPoint(76, 32))); // the zone list
    ASSERT_TRUE(waitForPopup());
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(program->click(w, representationItem(1)));
    EXPECT_TRUE(barsShow(w, qRgb(0, 0, 255), {152, 173, 138, 97, 110, 138, 152}, &why)) << qPrintable(why);
    keepScreenshot(w, "tariff-overview-dm-minute.png");

    // German Call in DM per hour, on an analog line.
    ASSERT_TRUE(program->click(w, QPoint(76, 32)));
    ASSERT_TRUE(waitForPopup());
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(program->click(w, representationItem(2)));
    EXPECT_TRUE(barsShow(w, qRgb(0, 0, 128), {136, 177, 101, 33, 44, 101, 136}, &why)) << qPrintable(why);
    keepScreenshot(w, "tariff-overview-dm-hour.png");

    // OK closes it and the main window is on top again.
    ASSERT_TRUE(program->pressReturn(w));
    EXPECT_TRUE(eventually([&] { return program->topLevelWindows(kTitle).empty(); }, 5s));

    EXPECT_TRUE(eventually([&] { return mainWindowOnTop(); }, 5s));
    ASSERT_TRUE(program->terminate()) << qPrintable(program->output());

    // The representation is kept in the settings: the next run opens with DM per
    // hour, for the menu's City Call.
    QString whyNot;
    ASSERT_TRUE(program->start(&whyNot)) << qPrintable(whyNot);
    const XWindowId again = open();
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(barsShow(again, qRgb(0, 0, 128), {184, 184, 178, 166, 166, 178, 184}, &why))
        << qPrintable(why);
    ASSERT_TRUE(program->pressReturn(again));
    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
