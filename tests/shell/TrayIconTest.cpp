/*
 * Checks what TTrayIcon hands to its backend and which signals it sends when the backend reports
 * clicks. The fake records Add, Modify and Remove calls, and the tests look at the last call or
 * count them by kind. Activating adds the icon, deactivating removes it, and a change in between
 * modifies it; while inactive, changes are only remembered. An Add with an empty tooltip also
 * posts one later hand-over to the event loop, so the tests concerned with it run processEvents()
 * themselves.
 */
#include "shell/TrayIcon.h"

#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QStringList>

#include "support/FakeTrayBackend.h"

namespace {

using Kind = FakeTrayBackend::Kind;

// Each call builds a new pixmap, so each icon has a cache key of its own, by which the tests
// recognise it in the recorded calls.
QIcon colouredIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class TrayIconTest : public ::testing::Test
{
protected:
    // Declared before the tray, so it outlives it and can still record the removal when the
    // fixture is torn down.
    FakeTrayBackend backend;
    std::unique_ptr<TTrayIcon> tray = std::make_unique<TTrayIcon>();
};

// The name becomes part of the test's name in GoogleTest, so it has to be unique and made of
// letters, digits or underscores.
struct ToolTipCase
{
    const char* name;
    QString text;
    QString shown;
};

class ToolTipCut : public ::testing::TestWithParam<ToolTipCase>
{
};

TEST_P(ToolTipCut, IsCutToSixtyTwoCharacters)
{
    FakeTrayBackend backend;
    TTrayIcon tray;
    tray.setActive(true);
    tray.setToolTip(GetParam().text);
    EXPECT_EQ(tray.toolTip(), GetParam().shown);
    // Holds for the empty case too: setting an empty tooltip over an empty one is still handed
    // over.
    ASSERT_EQ(backend.last().kind, Kind::Modify);
    EXPECT_EQ(backend.last().toolTip, GetParam().shown);
}

// The digits count up and wrap after 9, so a wrong cut shows in the last one: digits(62) ends in
// 1, digits(63) in 2.
QString digits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + i % 10);
    return s;
}

// Lengths 61 and 62 pass unchanged, 63 is the first to be cut. In the surrogate case the pair
// takes UTF-16 units 62 and 63, so a plain cut at 62 would leave half a character; the result is
// 61 long.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ToolTipCut,
    ::testing::Values(
        ToolTipCase{"Len61", digits(61), digits(61)}, ToolTipCase{"Len62", digits(62), digits(62)},
        ToolTipCase{"Len63", digits(63), digits(62)}, ToolTipCase{"Len100", digits(100), digits(62)},
        ToolTipCase{"Empty", QString(), QString()},
        // A character outside the BMP straddling the cut is dropped whole.
        ToolTipCase{"SurrogateAtCut", digits(61) + QString::fromUtf8("\xF0\x9F\x93\x9E") + "x", digits(61)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayIconTest, ChangesWhileInactiveReachNoDesktopAndReportSuccess)
{
    tray->setIcon(colouredIcon(Qt::red));
    tray->setToolTip(QStringLiteral("0,12 DM / 00:00:05"));
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_EQ(tray->toolTip(), QStringLiteral("0,12 DM / 00:00:05"));
}

TEST_F(TrayIconTest, DeactivatingRemovesAndReactivatingAddsCurrentPictureAndTip)
{
    const QIcon red = colouredIcon(Qt::red);
    tray->setToolTip(QStringLiteral("Taktomat"));
    tray->setActive(true);
    tray->setIcon(red);
    tray->setToolTip(QStringLiteral("1 GE / 0,12 DM"));

    tray->setActive(false);
    EXPECT_EQ(backend.last().kind, Kind::Remove);
    EXPECT_FALSE(backend.shown);
    tray->setToolTip(QStringLiteral("2 GE / 0,24 DM")); // while hidden: not handed over
    EXPECT_EQ(backend.last().kind, Kind::Remove);

    tray->setActive(true);
    ASSERT_EQ(backend.last().kind, Kind::Add);
    // Copies of a QIcon share the cache key, so equality means that the picture set earlier came
    // through the hidden phase.
    EXPECT_EQ(backend.last().icon.cacheKey(), red.cacheKey());
    EXPECT_EQ(backend.last().toolTip, QStringLiteral("2 GE / 0,24 DM"));
    EXPECT_EQ(backend.count(Kind::Add), 2);
    EXPECT_EQ(backend.count(Kind::Remove), 1);
}

TEST_F(TrayIconTest, SettingTheSameActiveStateTwiceDoesNothing)
{
    tray->setActive(true);
    tray->setActive(true);
    tray->setActive(false);
    tray->setActive(false);
    EXPECT_EQ(backend.count(Kind::Add), 1);
    EXPECT_EQ(backend.count(Kind::Remove), 1);
}

TEST_F(TrayIconTest, AddWithEmptyTipHandsPictureAndTipOverOnceTheLoopRuns)
{
    // The start-up order: active first, picture and tooltip after.
    tray->setActive(true);
    // So far there is only the Add; the repeated hand-over waits for the event loop.
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.last().kind, Kind::Add);
    EXPECT_TRUE(backend.last().toolTip.isEmpty());

    const QIcon black = colouredIcon(Qt::black);
    tray->setIcon(black);
    tray->setToolTip(QStringLiteral("Taktomat"));
    // Counted after both setters, so that what they hand over directly is left out and the one
    // further call is the posted one.
    const size_t before = backend.calls.size();
    QCoreApplication::processEvents();
    ASSERT_EQ(backend.calls.size(), before + 1);
    EXPECT_EQ(backend.last().kind, Kind::Modify);
    EXPECT_EQ(backend.last().icon.cacheKey(), black.cacheKey());
    EXPECT_EQ(backend.last().toolTip, QStringLiteral("Taktomat"));

    QCoreApplication::processEvents();
    EXPECT_EQ(backend.calls.size(), before + 1); // posted once only
}

TEST_F(TrayIconTest, AddWithATipPostsNothing)
{
    tray->setToolTip(QStringLiteral("Taktomat"));
    tray->setActive(true);
    // Gives a posted hand-over the chance to run; it would show up as a second call.
    QCoreApplication::processEvents();
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.last().kind, Kind::Add);
}

TEST_F(TrayIconTest, RefusedAddLeavesTheComponentActive)
{
    backend.addResult = false;
    tray->setToolTip(QStringLiteral("Taktomat"));
    tray->setActive(true);
    EXPECT_TRUE(tray->active());
    tray->setToolTip(QStringLiteral("later"));
    // A Modify and not another Add: after a refusal the component carries on as if the icon were
    // there.
    EXPECT_EQ(backend.last().kind, Kind::Modify);
}

TEST_F(TrayIconTest, DestroyingRemovesAShownIconOnly)
{
    tray->setActive(true);
    tray.reset();
    EXPECT_EQ(backend.last().kind, Kind::Remove);

    // A fresh fake starts with no calls, so even a single Remove from the icon that was never
    // activated would show.
    FakeTrayBackend idle;
    {
        TTrayIcon hidden;
    }
    EXPECT_TRUE(idle.calls.empty());
}

TEST_F(TrayIconTest, DestroyedBeforeTheLoopRunsNoLateModify)
{
    tray->setActive(true); // posts the re-hand-over
    tray.reset();
    QCoreApplication::processEvents();
    // A posted hand-over that outlived the component would have put a Modify after the Remove.
    EXPECT_EQ(backend.last().kind, Kind::Remove);
    backend.click(); // the listener is gone with the component
}

TEST_F(TrayIconTest, ClicksArriveInTheOrderTheDesktopReportsThem)
{
    QStringList seen;
    QObject::connect(tray.get(), &TTrayIcon::clicked, [&] { seen << "click"; });
    QObject::connect(tray.get(), &TTrayIcon::doubleClicked, [&] { seen << "double"; });
    QObject::connect(tray.get(), &TTrayIcon::rightClicked, [&](QPoint) { seen << "right"; });

    // A double-click: a release, the double-click, the second release.
    backend.click();
    backend.doubleClick();
    backend.click();
    // Nothing is merged or held back, so whoever listens to clicked is called twice for one
    // double-click.
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "click,double,click");
}

TEST_F(TrayIconTest, RightClickWithoutMenuOnlyReportsTheCursorPosition)
{
    QStringList seen;
    QPoint where(-1, -1);
    QObject::connect(tray.get(), &TTrayIcon::clicked, [&] { seen << "click"; });
    QObject::connect(tray.get(), &TTrayIcon::rightClicked, [&](QPoint p) {
        seen << "right";
        where = p;
    });
    backend.rightClick();
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "right");
    EXPECT_EQ(where, QCursor::pos());
}

TEST_F(TrayIconTest, RightClickPopsTheMenuUpThenReports)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Beenden"));
    tray->setPopupMenu(&menu);
    EXPECT_EQ(tray->popupMenu(), &menu);

    QStringList seen;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { seen << "menu"; });
    QObject::connect(tray.get(), &TTrayIcon::rightClicked, [&](QPoint) { seen << "right"; });
    backend.rightClick();
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "menu,right");
    // rightClick() has returned while the menu is still open, so popping it up must not block
    // until the user chooses.
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    EXPECT_FALSE(menu.isVisible());

    // Detached (as while a modal window is open): nothing pops up.
    tray->setPopupMenu(nullptr);
    seen.clear();
    backend.rightClick();
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "right");
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(TrayIconTest, ADeletedMenuDetachesItself)
{
    auto* menu = new QMenu;
    tray->setPopupMenu(menu);
    delete menu;
    EXPECT_EQ(tray->popupMenu(), nullptr);
    int right = 0;
    QObject::connect(tray.get(), &TTrayIcon::rightClicked, [&](QPoint) { ++right; });
    // The menu pointer would dangle here had the component kept it; the click itself must still be
    // reported.
    backend.rightClick();
    EXPECT_EQ(right, 1);
}

} // namespace
