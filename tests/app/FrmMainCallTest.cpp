/*
 * Exercises the main window of a call-charge meter from start-up to the end of a call, reading
 * results from labels, menus, tray icon, log files and the call record. A test first calls start
 * with a clock time and command-line switches, then works the window through its actions and moves
 * time on with tick. What the window does outwardly is recorded by dialogs, player and titles,
 * which the tests also use to provoke failures. startManualCall is a toggle: the same helper
 * starts a call and stops the running one, so its calls have to be counted in pairs when a test is
 * changed.
 */
#include "support/FrmMainFixture.h"

#include <QFile>

namespace {

// QIcon has no equality operator, so icons are compared by their pixels. Both sides are rendered
// at the same fixed size, because images of different sizes would differ even for the same icon.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

TEST_F(FrmMainTest, StartUpPreparesEverythingBeforeTheTick)
{
    // This is the last second before the year 2000, so together with the next test it pins the
    // exact edge of the warning. The switches also cover the file name rules: "test" gains the
    // extension and becomes test.LOG, while "cfg.txt" has its extension replaced and becomes
    // cfg.INI.
    TFrmMain& m = start(at(1999, 12, 31, 23, 59, 59), {"/l:test", "/I:cfg.txt"});
    EXPECT_TRUE(dialogs.messages.empty()) << "no warning before 2000";
    EXPECT_EQ(call(m).LogFileName, dir.filePath("test.LOG"));
    EXPECT_EQ(m.iniFileName(), dir.filePath("cfg.INI"));
    EXPECT_EQ(m.optionsDialog().parentWidget(), &m);
    EXPECT_EQ(m.tariffOverview().parentWidget(), &m);
    EXPECT_FALSE(m.optionsDialog().isVisible());
    EXPECT_FALSE(m.tariffOverview().isVisible());
    EXPECT_TRUE(QFile::exists(dir.filePath("test.LOG"))) << "the log file is prepared during start-up";
    EXPECT_TRUE(timer(m, "Timer1")->isActive());
    // At 988 ms the ticks come 12 ms closer together than the seconds, so a late tick still has
    // some room before a displayed second is stepped over. The price is that two ticks can now and
    // then show the same second.
    EXPECT_EQ(timer(m, "Timer1")->interval(), 988);
    // A coarse timer may fire on whole seconds only, and at the wrong phase a
    // shown second is skipped, with the time signal set to it.
    EXPECT_EQ(timer(m, "Timer1")->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer(m, "TmrHangUp")->isActive());
    EXPECT_EQ(timer(m, "TmrHangUp")->interval(), 60000);
}

TEST_F(FrmMainTest, WarnsAboutHolidaysFromTheYear2000)
{
    start(at(2000, 1, 1, 0, 0, 0));
    // ASSERT rather than EXPECT, since the lines below index the list and would read past its end
    // if no message had come.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Ab 1.1.2000 werden Feiertage nicht mehr automatisch erkannt.\n"
                             "Sie benötigen eine neue Programmversion."));
    EXPECT_TRUE(timer(*main, "Timer1")->isActive()) << "start-up goes on";
}

TEST_F(FrmMainTest, StartUpOrderShowsInWhatItReports)
{
    // The date warning comes first, the log file (named on the command line) is
    // prepared after it, the tick is enabled last.
    TFrmMain& m = start(at(2000, 1, 1, 12), {"/L:fehlt/x"});
    // Both start-up problems are provoked at once: the date lies in 2000 and the log path leads
    // into a subfolder where the file cannot be created. The position in the list then proves the
    // order of the steps, and the active timer shows that neither message ends the start-up.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Fehler beim Anlegen der Logdatei!"));
    EXPECT_TRUE(timer(m, "Timer1")->isActive());
}

TEST_F(FrmMainTest, ManualCityCallCountsTheNextUnitAfterNinetySeconds)
{
    TFrmMain& m = start();
    startManualCall();
    EXPECT_TRUE(call(m).Online);
    EXPECT_TRUE(call(m).ManualCall);
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,12"));
    EXPECT_EQ(label(m, "LblEinheiten")->text(), QStringLiteral("1"));
    EXPECT_EQ(label(m, "LblTarif")->text(), QStringLiteral("V"));
    EXPECT_EQ(label(m, "LblTarif")->toolTip(), QStringLiteral("Vormittagstarif"));
    EXPECT_EQ(label(m, "LblZone")->text(), QStringLiteral("C"));
    EXPECT_EQ(startStopButton(m)->toolTip(), QStringLiteral("manuell Stoppen"));
    EXPECT_EQ(action(m, "MnuManuellStarten")->text(), QStringLiteral("Manuell &Stoppen"));
    EXPECT_EQ(label(m, "LblTaktomat")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(iconImage(trayIcon(m)->icon()), iconImage(QIcon(":/IconRed.xpm")));

    tick();
    // Two values are accepted because the tick can land on either side of the first full second.
    EXPECT_TRUE(label(m, "LblZeit")->text() == "00:00:00" || label(m, "LblZeit")->text() == "00:00:01");
    EXPECT_EQ(label(m, "LblCountDown")->text(), QStringLiteral("1:30"));
    QString last;
    // The condition also records the countdown while the first unit is still running, so last ends
    // up holding the value shown just before the change. It must be 0:01: the display goes from
    // there straight to 1:30 and does not show 0:00.
    ASSERT_TRUE(tickUntil([&] {
        if (label(m, "LblEinheiten")->text() == "1") last = label(m, "LblCountDown")->text();
        return label(m, "LblEinheiten")->text() != "1";
    }));
    EXPECT_EQ(last, QStringLiteral("0:01"));
    EXPECT_EQ(label(m, "LblEinheiten")->text(), QStringLiteral("2"));
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,24"));
    EXPECT_EQ(label(m, "LblCountDown")->text(), QStringLiteral("1:30"));
    // Elapsed is a fraction of a day, so 86400 turns it into seconds. The second unit has to come
    // with the first tick after 90 s, and as ticks are less than a second apart the value stays
    // below 91.
    const double elapsedSeconds = call(m).Elapsed * 86400;
    EXPECT_GE(elapsedSeconds, 90.0);
    EXPECT_LT(elapsedSeconds, 91.0);

    startManualCall(); // stop
    EXPECT_FALSE(call(m).Online);
    EXPECT_FALSE(call(m).ManualCall);
    EXPECT_EQ(trayIcon(m)->toolTip(), QStringLiteral("Taktomat Pro"));
    EXPECT_EQ(iconImage(trayIcon(m)->icon()), iconImage(QIcon(":/IconBlack.xpm")));
    EXPECT_EQ(startStopButton(m)->toolTip(), QStringLiteral("manuell Starten"));
    EXPECT_EQ(action(m, "MnuManuellStarten")->text(), QStringLiteral("Manuell &Starten"));
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,24")) << "the finished call stays on show";
}

TEST_F(FrmMainTest, TOnlineLogCarriesTheNewCallsAmountFromItsStart)
{
    TFrmMain& m = start();
    // A City call first leaves its amount in the window.
    startManualCall();
    // Three units at 0,12 leave 0,36 in the window. That stale amount is what would turn up in the
    // log below if the line were written before the new call's amount is worked out.
    ASSERT_TRUE(tickUntil([&] { return call(m).Units == 3; }));
    startManualCall();
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,36"));

    action(m, "MnuTOnline")->trigger();
    startManualCall();
    // One unit and the started first minute, in the window and in the interim file.
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,17"));
    // The line ends with zone, tariff, units and amount. The interim file already holds it while
    // the call is running; the final log gets it when the call stops.
    EXPECT_TRUE(readAll(dir.filePath("taktomat.ERR")).endsWith("T V   1   0,17\r\n"))
        << readAll(dir.filePath("taktomat.ERR")).toStdString();
    // Stopped before its first tick, the line says the same.
    startManualCall();
    EXPECT_TRUE(readAll(dir.filePath("taktomat.LOG")).endsWith("T V   1   0,17\r\n"));
    // The first tick charges no second minute for it.
    startManualCall();
    tick();
    // Of the 0,17 the unit makes up 0,12 and the started minute 0,05. If the first tick charged
    // the minute again, the window would show 0,22.
    EXPECT_EQ(call(m).OnlineMinutes, 1);
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,17"));
}

TEST_F(FrmMainTest, CountdownTurnsRedOncePerUnitWithTheWarningSignal)
{
    TFrmMain& m = start(at(1999, 3, 16, 19)); // Freizeit: 150 s units
    startManualCall();
    QStringList redAt;
    int beepsAtRed = 0;
    bool wasRed = false;
    // 310 ticks of one second cover two whole units of 150 s and 10 s of the third. The third unit
    // is still far from its warning at the end, so exactly two changes to red are expected.
    for (int i = 0; i < 310; ++i) {
        tick(1000);
        const bool red = label(m, "LblCountDown")->palette().color(QPalette::WindowText) == QColor(Qt::red);
        // Only the change to red is noted, not every red second. Taking the beep count in the same
        // tick shows that the signal sounds together with the colour and not a tick later.
        if (red && !wasRed) {
            redAt << label(m, "LblCountDown")->text();
            beepsAtRed = player.beeps;
        }
        wasRed = red;
    }
    EXPECT_EQ(redAt, (QStringList{"0:15", "0:15"}));
    EXPECT_EQ(player.beeps, 2) << "signal 1 once per unit";
    EXPECT_EQ(beepsAtRed, 2);

    // An empty warning field never warns.
    startManualCall();
    // The option is changed between two calls, and the beeps are counted from after the new start.
    // The 200 ticks then run through a complete 150 s unit, including the seconds where the
    // warning came before.
    FrmMainTestAccess::options(m).warnSeconds = QString();
    startManualCall();
    const int beeps = player.beeps;
    for (int i = 0; i < 200; ++i) {
        tick(1000);
        EXPECT_NE(label(m, "LblCountDown")->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    EXPECT_EQ(player.beeps, beeps);
}

TEST_F(FrmMainTest, SoundFileThatCannotPlayGivesTheBeep)
{
    TFrmMain& m = start();
    player.setPlayResult(false);
    FrmMainTestAccess::options(m).soundModes[size_t(0)] = SoundMode(2);
    FrmMainTestAccess::options(m).soundFiles[size_t(0)] = QStringLiteral("/nowhere.wav");
    action(m, "MnuWU98")->trigger();
    startManualCall();
    tick();
    // The file is tried first and the beep follows only because playing it was refused, so both
    // records must show one entry.
    EXPECT_EQ(player.played, QStringList{"/nowhere.wav"});
    EXPECT_EQ(player.beeps, 1);

    // Accepted at first, refused by the decoder later: the beep comes then.
    player.setPlayResult(true);
    m.PlaySignal(Signal::UnitEnd);
    // The count is unchanged here since the player accepted the file. Only the failure reported
    // afterwards may add the beep.
    EXPECT_EQ(player.beeps, 1);
    player.failLate();
    EXPECT_EQ(player.beeps, 2);
}

TEST_F(FrmMainTest, TooltipAndForeignTitleCarryTheFigures)
{
    TFrmMain& m = start();
    titles.addWindow(7, QStringLiteral("Editor"), true);
    FrmMainTestAccess::options(m).longTitleFormat = true;
    startManualCall();
    tick();
    EXPECT_EQ(trayIcon(m)->toolTip(), QStringLiteral("1 GE / 0,12 DM / 00:00:00 / 1:30"));
    EXPECT_EQ(titles.title(7), QStringLiteral("1 GE / 0,12 DM / 00:00:00 / 1:30    Editor"));
    // The format is changed in the middle of a call and takes effect with the next tick. The short
    // form drops the units and the countdown, and the window's own title stays behind the figures.
    FrmMainTestAccess::options(m).longTitleFormat = !(true);
    tick();
    EXPECT_EQ(titles.title(7), QStringLiteral("0,12 DM / 00:00:01    Editor"));
    // Another window comes to the front: the first gets its title back.
    titles.addWindow(8, QStringLiteral("Browser"), true);
    tick();
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor"));
    EXPECT_EQ(titles.title(8), QStringLiteral("0,12 DM / 00:00:02    Browser"));
    startManualCall();
    EXPECT_EQ(titles.title(8), QStringLiteral("Browser"));

    // Switched off during a call, the display gives the title back at once.
    startManualCall();
    tick();
    ASSERT_EQ(titles.title(8), QStringLiteral("0,12 DM / 00:00:00    Browser"));
    // The callback stands in for the user while the dialog is open. The cast holds only because
    // the options dialog is the one opened here, and ensureBuilt has to come before
    // ChkWindowDisplay is used.
    dialogs.onExec = [&](QDialog& d) {
        static_cast<TFrmOptions&>(d).ensureBuilt();
        static_cast<TFrmOptions&>(d).ChkWindowDisplay->setChecked(false);
        EXPECT_EQ(titles.title(8), QStringLiteral("Browser")) << "at once, while the options are open";
        return int(QDialog::Accepted);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_FALSE(m.options().titleBarDisplay);
    startManualCall();

    // With the title display off no title is touched.
    const size_t writes = titles.titlesSet.size();
    startManualCall();
    tick();
    EXPECT_EQ(titles.titlesSet.size(), writes);
    EXPECT_EQ(trayIcon(m)->toolTip(), QStringLiteral("0,12 DM / 00:00:00"));
}

TEST_F(FrmMainTest, ManualCallIsNeverStoppedByTheTick)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).monitorConnections = true;
    startManualCall();
    // Monitoring is on and no connection is listed, which ends a connection call at its first
    // tick, as ProfileZoneAppliesToConnectionCallsOnly shows. A manual call has to outlast it.
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_TRUE(call(m).Online);
}

TEST_F(FrmMainTest, ZoneAndLogMenusAreLockedDuringACall)
{
    TFrmMain& m = start();
    startManualCall();
    for (QAction* a : {action(m, "MnuCityZone"), action(m, "MnuRegion50Zone"), action(m, "MnuRegion200Zone"),
                       menu(m, "MnuService")->menuAction(), menu(m, "MnuSonder")->menuAction(),
                       menu(m, "MnuLogDateien")->menuAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    startManualCall();
    for (QAction* a : {action(m, "MnuCityZone"), action(m, "MnuRegion50Zone"), action(m, "MnuRegion200Zone"),
                       menu(m, "MnuService")->menuAction(), menu(m, "MnuSonder")->menuAction(),
                       menu(m, "MnuLogDateien")->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(FrmMainTest, MenuItemStartsAndStopsLikeTheButton)
{
    TFrmMain& m = start();
    action(m, "MnuManuellStarten")->trigger();
    EXPECT_TRUE(startStopButton(m)->isChecked());
    EXPECT_TRUE(call(m).Online);
    action(m, "MnuManuellStarten")->trigger();
    EXPECT_FALSE(startStopButton(m)->isChecked());
    EXPECT_FALSE(call(m).Online);
}

TEST_F(FrmMainTest, ZoneAndSpecialTariffMenus)
{
    TFrmMain& m = start();
    action(m, "MnuWU83")->trigger();
    // The loop needs the zone constants to be consecutive and zoneItemNames to be in the same
    // order. It proves that choosing one zone clears the others, including those in other menus.
    for (int z = tzCity; z <= tzTOnline; ++z)
        EXPECT_EQ(action(m, zoneItemNames[z])->isChecked(), z == tzWU83) << z;
    EXPECT_TRUE(menu(m, "MnuService")->menuAction()->isChecked());
    action(m, "MnuRegion200Zone")->trigger();
    EXPECT_TRUE(action(m, "MnuRegion200Zone")->isChecked());
    EXPECT_FALSE(menu(m, "MnuService")->menuAction()->isChecked());

    // The two special tariffs switch on and off independently, and the mark on their parent menu
    // stays as long as at least one of them is on.
    action(m, "MnuCityPlus")->trigger();
    EXPECT_TRUE(action(m, "MnuCityPlus")->isChecked());
    EXPECT_TRUE(menu(m, "MnuSonder")->menuAction()->isChecked());
    action(m, "MnuCityWeekend")->trigger();
    action(m, "MnuCityPlus")->trigger();
    EXPECT_FALSE(action(m, "MnuCityPlus")->isChecked());
    EXPECT_TRUE(menu(m, "MnuSonder")->menuAction()->isChecked()) << "CityWeekend is still on";
    action(m, "MnuCityWeekend")->trigger();
    EXPECT_FALSE(menu(m, "MnuSonder")->menuAction()->isChecked());

    startManualCall();
    EXPECT_EQ(label(m, "LblZone")->text(), QStringLiteral("2"));
    EXPECT_EQ(label(m, "LblZone")->toolTip(), QStringLiteral("GermanCall"));
}

TEST_F(FrmMainTest, DoubleClickOnTheTariffShowsTheZone)
{
    TFrmMain& m = start();
    m.LblZone2DblClick();
    // isHidden is asked instead of isVisible because a child of a window that is not shown counts
    // as invisible even when it was not hidden itself.
    EXPECT_TRUE(label(m, "LblTarif")->isHidden());
    EXPECT_TRUE(label(m, "LblTarif2")->isHidden());
    EXPECT_FALSE(label(m, "LblZone")->isHidden());
    EXPECT_FALSE(label(m, "LblZone2")->isHidden());
    m.LblZone2DblClick();
    EXPECT_FALSE(label(m, "LblTarif")->isHidden());
    EXPECT_TRUE(label(m, "LblZone")->isHidden());
}

TEST_F(FrmMainTest, ProfileZoneAppliesToConnectionCallsOnly)
{
    TFrmMain& m = start();
    // A dial-up entry with a profile that meters it as T-Online with CityPlus.
    TConnectionProfile p;
    p.TariffChoice = 13;
    // The lead time is added to the measured time, so the first tick at 0 or 1 s shows 00:00:15 or
    // 00:00:16.
    p.LeadTime = 15;
    FrmMainTestAccess::options(m).connections.push_back({QStringLiteral("Provider"), p});
    call(m).ConnectionName = QStringLiteral("provider"); // names compare ignoring case
    // ToggleCall is used directly, without the manual start, so this counts as a connection call.
    // The name must be set before it, as the profile is looked up by that name when the call
    // starts.
    m.ToggleCall();
    EXPECT_EQ(call(m).Zone, tzTOnline);
    EXPECT_EQ(label(m, "LblZone")->text(), QStringLiteral("T"));
    EXPECT_TRUE(action(m, "MnuCityPlus")->isChecked());
    // No dial-up connection is listed, so the first tick shows the time and ends the call.
    tick();
    EXPECT_TRUE(label(m, "LblZeit")->text() == "00:00:15" || label(m, "LblZeit")->text() == "00:00:16")
        << label(m, "LblZeit")->text().toStdString();
    EXPECT_FALSE(call(m).Online);
    EXPECT_FALSE(action(m, "MnuCityPlus")->isChecked()) << "CityPlus of the profile lasts one call";
    EXPECT_TRUE(action(m, "MnuCityZone")->isChecked()) << "the menu's zone is untouched";
    // Ending the call moves the name to LastConnectionName and clears ConnectionName, so the
    // following manual call finds no profile to apply.
    EXPECT_EQ(call(m).LastConnectionName, QStringLiteral("provider"));
    EXPECT_TRUE(call(m).ConnectionName.isEmpty());

    // A manual call uses the menu's zone.
    startManualCall();
    EXPECT_EQ(call(m).Zone, tzCity);
}

} // namespace
