/*
 * Drives TitleBarDisplay against a fake set of windows and reads the resulting titles back from
 * the fake. Each test declares the fake before the display, so the display is destroyed first,
 * while the fake is still installed.
 */
#include "shell/TitleBarDisplay.h"

#include <gtest/gtest.h>

#include "support/FakeForeignTitleBar.h"

namespace {

TEST(TitleBarDisplay, FiguresGoInFrontAndComeOffAgain)
{
    FakeForeignTitleBar titles;
    titles.addWindow(7, QStringLiteral("Editor"), true);
    TitleBarDisplay display;
    display.show(QStringLiteral("0,12 DM / 00:00:01"));
    EXPECT_EQ(titles.title(7), QStringLiteral("0,12 DM / 00:00:01    Editor"));
    display.show(QStringLiteral("0,24 DM / 00:01:31"));
    // The new figures replace the old ones instead of piling up in front of them.
    EXPECT_EQ(titles.title(7), QStringLiteral("0,24 DM / 00:01:31    Editor"));
    EXPECT_EQ(display.window(), 7u);
    display.restore();
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor"));
}

TEST(TitleBarDisplay, TheFiguresFollowTheForegroundWindow)
{
    FakeForeignTitleBar titles;
    titles.addWindow(7, QStringLiteral("Editor"), true);
    titles.addWindow(8, QStringLiteral("Browser"));
    TitleBarDisplay display;
    display.show(QStringLiteral("0,12 DM / 00:00:01"));
    titles.foreground = 8;
    // One call does both jobs: window 7 gets its title back and window 8 gets the figures.
    display.show(QStringLiteral("0,12 DM / 00:00:02"));
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor"));
    EXPECT_EQ(titles.title(8), QStringLiteral("0,12 DM / 00:00:02    Browser"));
    // No foreground window: the last one gets its title back and none is written.
    titles.foreground = 0;
    display.show(QStringLiteral("0,12 DM / 00:00:03"));
    EXPECT_EQ(titles.title(8), QStringLiteral("Browser"));
    EXPECT_EQ(display.window(), 0u);
}

TEST(TitleBarDisplay, ATitleWithFourBlanksOfItsOwnKeepsThem)
{
    FakeForeignTitleBar titles;
    titles.addWindow(7, QStringLiteral("Editor    notes"), true);
    TitleBarDisplay display;
    display.show(QStringLiteral("0,12 DM / 00:00:01"));
    EXPECT_EQ(titles.title(7), QStringLiteral("0,12 DM / 00:00:01    Editor    notes"));
    display.show(QStringLiteral("0,12 DM / 00:00:02"));
    // Only the display's own prefix may go: cutting at the last gap of four blanks would leave
    // just "notes".
    EXPECT_EQ(titles.title(7), QStringLiteral("0,12 DM / 00:00:02    Editor    notes"));
    display.restore();
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor    notes"));
}

TEST(TitleBarDisplay, AWindowThatRenamedItselfKeepsItsNewTitle)
{
    FakeForeignTitleBar titles;
    titles.addWindow(7, QStringLiteral("Editor - a.txt"), true);
    TitleBarDisplay display;
    display.show(QStringLiteral("0,12 DM / 00:00:01"));
    // The application sets a title of its own between two ticks.
    titles.addWindow(7, QStringLiteral("Editor - b.txt    [geändert]"));
    display.show(QStringLiteral("0,12 DM / 00:00:02"));
    // The new title has a gap but no figures in front of it, so cutting at the gap would lose
    // "Editor - b.txt".
    EXPECT_EQ(titles.title(7), QStringLiteral("0,12 DM / 00:00:02    Editor - b.txt    [geändert]"));
    titles.addWindow(7, QStringLiteral("Editor - c.txt    x"));
    display.restore();
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor - c.txt    x")) << "nothing of ours to take off";
}

TEST(TitleBarDisplay, AVanishedWindowIsNoError)
{
    FakeForeignTitleBar titles;
    titles.addWindow(7, QStringLiteral("Editor"), true);
    TitleBarDisplay display;
    display.show(QStringLiteral("0,12 DM / 00:00:01"));
    // Closing the foreground window also resets the foreground to 0, so the later show() finds no
    // window to write to.
    titles.closeWindow(7);
    const size_t writes = titles.titlesSet.size();
    display.restore();
    display.show(QStringLiteral("0,12 DM / 00:00:02"));
    // The list holds successful writes only; this proves that no title changed, not that no write
    // was tried.
    EXPECT_EQ(titles.titlesSet.size(), writes);
}

} // namespace
