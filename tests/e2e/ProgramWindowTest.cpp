// The main window and the tray icon as the desktop sees them.
#include <algorithm>

#include <gtest/gtest.h>

#include "e2e/DesktopTest.h"
#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

namespace e2e {
namespace {

class ProgramWindow : public DesktopTest
{
};

// Position in bottom-to-top stacking order, -1 when not listed.
int stackPosition(const std::vector<XWindowId>& stack, XWindowId w)
{
    const auto it = std::find(stack.begin(), stack.end(), w);
    return it == stack.end() ? -1 : int(it - stack.begin());
}

TEST_F(ProgramWindow, StartsBorderlessAndOnTopAtTheDesignPosition)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const XWindowId w = program->window();

    // No settings file yet, so the design position.
    EXPECT_EQ(program->geometry(), QRect(336, 338, 202, 51));

    // No decoration: the window manager's frame is exactly the window.
    const XWindowId frame = desktop->topLevelAncestor(w);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(desktop->geometryOnRoot(frame), program->geometry());
    const std::vector<unsigned long> extents = desktop->longs(w, "_NET_FRAME_EXTENTS");
    if (!extents.empty()) {
        EXPECT_EQ(extents, std::vector<unsigned long>({0, 0, 0, 0}));
    }

    EXPECT_TRUE(desktop->atomNames(w, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
        << qPrintable(desktop->atomNames(w, "_NET_WM_STATE").join(' '));

    // An ordinary window laid over it and activated stays below it.
    X11TestWindow other(desktop->display(), QRect(300, 300, 400, 200), "Fremdfenster", {.withOurPid = true});
    ASSERT_TRUE(other.activate());
    EXPECT_TRUE(eventually(
        [&] {
            const std::vector<XWindowId> stack = desktop->stacking();
            const int own = stackPosition(stack, w);
            const int foreign = stackPosition(stack, other.window());
            return own >= 0 && foreign >= 0 && own > foreign;
        },
        5s));
    EXPECT_EQ(program->geometry(), QRect(336, 338, 202, 51));

    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

// A modal window takes the main window off the top while it is open: the main
// window comes back where it stood, not in the screen's corner. Dragged by the
// mouse, it follows the mouse from where it stands, and the place it is left at
// is stored and taken at the next start.
TEST_F(ProgramWindow, KeepsItsPlaceAndFollowsTheMouseWhenDragged)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Flags changed, the main window is another X window.
    const auto place = [&] {
        return desktop->geometryOnRoot(desktop->findWindow(program->pid(), QStringLiteral("Taktomat"))).topLeft();
    };
    ASSERT_EQ(place(), QPoint(336, 338));
    const QString overview = QStringLiteral("Tarifübersicht");
    const XWindowId modal = openFromPopupMenu(QStringLiteral("t"), overview);
    ASSERT_NE(modal, 0u);
    ASSERT_TRUE(program->pressReturn(modal));
    EXPECT_TRUE(eventually([&] { return program->topLevelWindows(overview).empty(); }, 5s));
    EXPECT_TRUE(eventually([&] { return place() == QPoint(336, 338); }, 5s)) << place().x() << "," << place().y();

    // A press on the amount, then two quick steps that add up to 30 and 20 pixels.
    ASSERT_TRUE(program->xdotool({"mousemove", "440", "378", "mousedown", "1", "mousemove", "455", "388", "mousemove",
                                  "470", "398", "mouseup", "1"}));
    EXPECT_TRUE(eventually([&] { return place() == QPoint(366, 358); }, 5s)) << place().x() << "," << place().y();

    ASSERT_TRUE(program->terminate());
    const QByteArray ini = program->read(QStringLiteral("taktomat.INI"));
    EXPECT_TRUE(ini.contains("XPos=366\r\nYPos=358\r\n")) << ini.left(60).constData();
    QString why;
    ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    EXPECT_EQ(program->geometry().topLeft(), QPoint(366, 358));
    EXPECT_TRUE(program->terminate());
}

TEST_F(ProgramWindow, PutsItsIconIntoTheSystemTray)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());

    std::vector<XWindowId> trays;
    for (const XWindowId w : desktop->subtree(desktop->root())) {
        if (desktop->wmClass(w).contains(QStringLiteral("trayer"))) trays.push_back(w);
    }
    if (trays.empty()) GTEST_SKIP() << "no trayer window on the display";

    // The icon is a window of the program embedded (XEmbed) in the tray's panel.
    XWindowId icon = 0;
    const bool embedded = eventually([&] {
        for (const XWindowId tray : trays) {
            for (const XWindowId w : desktop->subtree(tray)) {
                if (desktop->pidOf(w) == program->pid() && desktop->hasProperty(w, "_XEMBED_INFO") &&
                    desktop->isViewable(w)) {
                    icon = w;
                    return true;
                }
            }
        }
        return false;
    });
    ASSERT_TRUE(embedded) << "no window of pid " << program->pid() << " inside trayer";
    const QRect iconArea = desktop->geometryOnRoot(icon);
    EXPECT_GT(iconArea.width(), 0);
    EXPECT_GT(iconArea.height(), 0);
    EXPECT_TRUE(std::any_of(trays.begin(), trays.end(),
                            [&](XWindowId tray) { return desktop->geometryOnRoot(tray).contains(iconArea); }))
        << "icon at " << iconArea.x() << "," << iconArea.y();

    EXPECT_TRUE(program->terminate()) << qPrintable(program->output());
}

} // namespace
} // namespace e2e
