// The main window watching the simulated dial-up service.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "dialup/DialSimCommand.h"
#include "dialup/SimDialUpService.h"
#include "log/LogLine.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainFixture.h"
#include "support/Polling.h"

namespace {

// QIcon offers no comparison, so icons are compared through their 16 x 16 pictures.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Puts the main window on a simulated service whose state lies in a file. The tests change that
// file either through the service object or through sim(), which goes by the command's own code,
// and the window learns of the change on its next poll. SetUp writes the file and sets dialUp
// before a test calls start(), so the window finds the three demo entries when it is created.
class FrmMainDialUpTest : public FrmMainTest
{
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        ASSERT_EQ(sim({"init"}), 0);
        dialUp = &service;
    }

    // The program's dial-up service runs on the fake clock, so ticks move both.
    qint64 wallMs() const { return qint64(clock.now() * 86400000.0); }

    // taktomat-dialsim as another process would run it, at the same moment.
    int sim(const QStringList& verb)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        // The state file's path comes before the verb, so sim({"up", "T-Online"}) runs with three
        // arguments. The time is the fake clock's day count turned into milliseconds, the same
        // value the service gets.
        const int code = dialsim::run(QStringList{simFile} + verb, o, e, wallMs());
        e.flush();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return code;
    }

    // The login and end signals play a file named after their number.
    void soundSignals()
    {
        // The indexes count from 0 and the file names from 1, so index 1 plays signal2.wav and
        // index 4 plays signal5.wav. The tests therefore look for "2" at login and "5" at the end.
        for (int i : {1, 4}) {
            FrmMainTestAccess::options(*main).soundModes[size_t(i)] = SoundMode(2);
            FrmMainTestAccess::options(*main).soundFiles[size_t(i)] =
                QStringLiteral("signal%1.wav").arg(i + 1);
        }
    }
    QStringList signalsPlayed() const
    {
        QStringList numbers;
        // "signal" has six letters, so the character at position 6 is the digit: signal5.wav gives
        // "5".
        for (const QString& file : player.played)
            numbers << file.mid(6, 1);
        return numbers;
    }

    QMenu* popUp() const { return menu(*main, "MnuPopUp"); }
    QAction* connectItem() const { return action(*main, "ConnectMenuItem"); }
    QAction* hangUpItem() const { return action(*main, "HangUpMenuItem"); }
    QString topMenuItem() const { return popUp()->actions().first()->objectName(); }
    bool shownRed() const
    {
        return label(*main, "LblTaktomat")->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    // Must stay declared before service, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    QString simFile = dir.filePath("dialup.sim");
    SimDialUpService service{simFile, [this] { return wallMs(); }};
};

TEST_F(FrmMainDialUpTest, TheEntriesAreListedWithEmptyProfilesAndADialMenu)
{
    TFrmMain& m = start();
    const std::vector<ConnectionEntry>& list = m.options().connections;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, QStringLiteral("T-Online"));
    EXPECT_EQ(list[2].name, QStringLiteral("Besetzt"));
    EXPECT_EQ(list[1].profile, TConnectionProfile());
    TFrmOptions& d = m.optionsDialog();
    // The hook takes the place of the modal loop: it runs while the dialog counts as open, and its
    // return value becomes the dialog's result.
    dialogs.onExec = [&](QDialog&) {
        d.show();
        EXPECT_TRUE(d.TabConnections->isEnabled());
        EXPECT_TRUE(d.ChkAutomatik->isEnabled());
        EXPECT_EQ(d.CbxConnections->count(), 3);
        EXPECT_EQ(d.CbxConnections->currentIndex(), 0);
        d.hide();
        return int(QDialog::Rejected);
    };
    m.MnuKonfigurierenClick();

    ASSERT_NE(connectItem(), nullptr);
    EXPECT_EQ(connectItem()->text(), QStringLiteral("Verbinden"));
    EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
    QStringList captions;
    for (QAction* a : connectItem()->menu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"T-Online", "Uni Regio", "Besetzt"}));
    ASSERT_NE(hangUpItem(), nullptr);
    EXPECT_EQ(hangUpItem()->text(), QStringLiteral("Verbindung beenden"));
    // Both items exist from the start, but the pop-up menu holds just one of them at a time:
    // connect while the line is idle, hang up while a connection is listed.
    EXPECT_FALSE(popUp()->actions().contains(hangUpItem()));
}

TEST_F(FrmMainDialUpTest, WithoutEntriesOrWithoutServiceNothingIsOffered)
{
    FakeDialUpService fake;
    dialUp = &fake; // an empty phone book
    TFrmMain& m = start();
    EXPECT_TRUE(m.options().connections.empty());
    EXPECT_EQ(connectItem(), nullptr);
    TFrmOptions& d = m.optionsDialog();
    dialogs.onExec = [&](QDialog&) {
        d.ensureBuilt();
        EXPECT_FALSE(d.TabConnections->isEnabled());
        return int(QDialog::Rejected);
    };
    m.MnuKonfigurierenClick();
    // An empty phone book leaves the monitoring option on; a missing service, tested below,
    // switches it off.
    EXPECT_TRUE(m.options().monitorConnections);
    // The first window goes before the phone book is taken away, so the second one meets the
    // missing service at its own start.
    main.reset();

    fake.phoneBook.reset(); // dial-up networking unavailable: nothing to watch
    TFrmMain& n = start();
    EXPECT_EQ(connectItem(), nullptr);
    EXPECT_FALSE(n.options().monitorConnections);
    // A line that is up gives the monitor something to find, so the zero calls below show that the
    // service was not asked, not that it had nothing to report.
    fake.add(QStringLiteral("T-Online"), true);
    tick();
    tick();
    EXPECT_EQ(fake.connectionsCalls, 0);
    EXPECT_FALSE(call(n).Online);
}

TEST_F(FrmMainDialUpTest, AConnectionIsNoticedMeteredAndEndedWithItsNameInTheLog)
{
    TFrmMain& m = start();
    soundSignals();
    // Dialled past the window, which has to discover the attempt by polling.
    service.dial(QStringLiteral("Uni Regio"), QStringLiteral("kunde"), {}); // another program dials
    tick();
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Verbinde..."));
    EXPECT_EQ(tray.last().toolTip, QStringLiteral("Verbinde..."));
    EXPECT_EQ(iconImage(trayIcon(m)->icon()), iconImage(QIcon(":/IconRed.xpm")));
    // The meter shows zeros from the first sight of the attempt, although no call is running until
    // the login.
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(label(m, "LblEinheiten")->text(), QStringLiteral("0"));
    EXPECT_EQ(label(m, "LblZeit")->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(label(m, "LblCountDown")->text(), QStringLiteral("0:00"));
    EXPECT_TRUE(shownRed());
    EXPECT_FALSE(startStopButton(m)->isEnabled());
    EXPECT_TRUE(startStopButton(m)->toolTip().isEmpty());
    EXPECT_FALSE(action(m, "MnuManuellStarten")->isEnabled());
    EXPECT_EQ(topMenuItem(), QStringLiteral("HangUpMenuItem"));
    EXPECT_FALSE(popUp()->actions().contains(connectItem()));
    EXPECT_TRUE(action(m, "MnuAutoHang")->isVisible());
    // The name is already taken over while the call is not yet online; the log entry at the end
    // carries it.
    EXPECT_FALSE(call(m).Online);
    EXPECT_EQ(call(m).ConnectionName, QStringLiteral("Uni Regio"));

    // The dial takes 3 s; the tick after that finds it logged in and starts the call.
    ASSERT_TRUE(tickUntil([&] { return call(m).Online; }, 5));
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Taktomat Pro"));
    EXPECT_EQ(signalsPlayed(), QStringList({"2"}));
    EXPECT_EQ(label(m, "LblZone")->text(), QStringLiteral("C"));

    for (int i = 0; i < 200; ++i)
        tick();
    EXPECT_EQ(label(m, "LblEinheiten")->text(), QStringLiteral("3"));
    EXPECT_TRUE(call(m).Online);

    // Ends the line from outside, so the window again learns of it by its poll and not through its
    // own hang-up.
    ASSERT_EQ(sim({"down", "Uni Regio"}), 0);
    tick();
    EXPECT_FALSE(call(m).Online);
    EXPECT_EQ(signalsPlayed(), QStringList({"2", "5"}));
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Taktomat Pro"));
    EXPECT_FALSE(shownRed());
    EXPECT_EQ(iconImage(trayIcon(m)->icon()), iconImage(QIcon(":/IconBlack.xpm")));
    EXPECT_TRUE(startStopButton(m)->isEnabled());
    EXPECT_EQ(startStopButton(m)->toolTip(), QStringLiteral("manuell Starten"));
    EXPECT_TRUE(action(m, "MnuManuellStarten")->isEnabled());
    EXPECT_EQ(action(m, "MnuManuellStarten")->text(), QStringLiteral("Manuell &Starten"));
    EXPECT_FALSE(action(m, "MnuAutoHang")->isVisible());
    EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
    EXPECT_FALSE(popUp()->actions().contains(hangUpItem()));

    QFile log(dir.filePath("taktomat.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    // The file ends with a line break, so split() leaves an empty last piece and the newest entry
    // is the one before it. trimmed() takes off the carriage return.
    const TLogEntry entry = splitLogLine(QString::fromUtf8(lines[lines.size() - 2]).trimmed());
    EXPECT_EQ(entry.Verbindung, QStringLiteral("Uni Regio"));
    EXPECT_EQ(entry.GE.trimmed(), QStringLiteral("3"));

    // Quiet again: further ticks change nothing and sound nothing.
    tick();
    EXPECT_EQ(signalsPlayed(), QStringList({"2", "5"}));
}

TEST_F(FrmMainDialUpTest, AConnectionUpAtFirstSightLogsInOnePollLater)
{
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    TFrmMain& m = start();
    soundSignals();
    // Even a line that is already logged in is shown as connecting on the first poll. The call and
    // the login signal wait for the second, which is why other tests tick twice after "up".
    tick();
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Verbinde..."));
    EXPECT_FALSE(call(m).Online);
    EXPECT_TRUE(player.played.isEmpty());
    tick();
    EXPECT_TRUE(call(m).Online);
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Taktomat Pro"));
    EXPECT_EQ(signalsPlayed(), QStringList({"2"}));
    // The connection is still listed as logged in, so this poll would repeat the signal if the
    // login were not remembered.
    tick();
    EXPECT_EQ(signalsPlayed(), QStringList({"2"})) << "the login actions run once";
}

TEST_F(FrmMainDialUpTest, WithMonitoringOffConnectionsAreNotLookedAt)
{
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    TFrmMain& m = start();
    soundSignals();
    FrmMainTestAccess::options(m).monitorConnections = false;
    // The caption is kept from before the polls, so the test asks for no change instead of a
    // certain text.
    const QString caption = label(m, "LblTaktomat")->text();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(label(m, "LblTaktomat")->text(), caption);
    EXPECT_FALSE(shownRed());
    EXPECT_FALSE(call(m).Online);
    EXPECT_TRUE(player.played.isEmpty());
    EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
}

TEST_F(FrmMainDialUpTest, NoDiallingDuringAManualCallWhateverMonitoringSays)
{
    TFrmMain& m = start();
    // The same action starts and ends a manual call. Its first use blocks dialling, its second
    // releases it again.
    action(m, "MnuManuellStarten")->trigger();
    ASSERT_TRUE(call(m).ManualCall);
    EXPECT_FALSE(connectItem()->isEnabled());
    // Cancel in the options reads the setting back, which runs its reaction too.
    m.LoadSettings(false);
    EXPECT_FALSE(connectItem()->isEnabled());
    action(m, "MnuManuellStarten")->trigger();
    EXPECT_TRUE(connectItem()->isEnabled());
    FrmMainTestAccess::options(m).monitorConnections = false;
    // The option was written straight into its field, so the reaction that a change in the dialog
    // would bring is called by hand.
    m.monitoringChanged(false);
    EXPECT_FALSE(connectItem()->isEnabled());
    // Without monitoring a dialled connection would go unmetered.
    action(m, "MnuManuellStarten")->trigger();
    // The two triggers start and end a manual call. Its end must not enable dialling again while
    // monitoring is off.
    action(m, "MnuManuellStarten")->trigger();
    EXPECT_FALSE(connectItem()->isEnabled());
}

TEST_F(FrmMainDialUpTest, AFailedAttemptIsHungUpAndReportedWhenWanted)
{
    // Each round gets a window of its own, but the service and its state file carry over. That
    // works because the failed attempt has been hung up by the end of the first round.
    for (const bool showError : {true, false}) {
        SCOPED_TRACE(showError);
        dialogs.messages.clear();
        player.played.clear();
        TFrmMain& m = start();
        soundSignals();
        FrmMainTestAccess::options(m).showDialErrors = showError;
        FrmMainTestAccess::options(m).redial = false; // without redial the attempt is given up
        service.dial(QStringLiteral("Besetzt"), {}, {});
        tick();
        EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Verbinde..."));
        tick();
        tick();
        tick(); // 3 s after the dial: busy
        if (showError) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Die Leitung ist besetzt."));
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        // The tick that meets the failure also hangs up, with or without a message. The display
        // lags one poll behind, since it ends when the connection is no longer listed.
        EXPECT_TRUE(service.connections().empty()) << "the failed attempt was hung up";
        EXPECT_TRUE(shownRed()) << "the next poll ends the display";
        tick();
        EXPECT_FALSE(shownRed());
        EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
        EXPECT_FALSE(call(m).Online);
        EXPECT_TRUE(player.played.isEmpty()) << "neither login nor end signal without a login";
        main.reset();
    }
}

TEST_F(FrmMainDialUpTest, TheEndSignalFollowsOnlyALogin)
{
    TFrmMain& m = start();
    soundSignals();
    // The line is dropped after one poll, while it is still dialling. The window has shown the
    // attempt but never logged in, so no end signal may follow.
    ASSERT_EQ(sim({"dial", "T-Online"}), 0);
    tick();
    ASSERT_EQ(sim({"down", "T-Online"}), 0);
    tick();
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Taktomat Pro"));
    EXPECT_FALSE(shownRed());
    EXPECT_TRUE(player.played.isEmpty());

    // The same window then goes through a full connection, which shows that the signals were
    // silent above for want of a login and not because they were switched off.
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    tick();
    ASSERT_TRUE(call(m).Online);
    ASSERT_EQ(sim({"down", "T-Online"}), 0);
    tick();
    EXPECT_EQ(signalsPlayed(), QStringList({"2", "5"}));
}

TEST_F(FrmMainDialUpTest, TheWindowIsRestoredAndHiddenOnceWithTheConnection)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).autoMaxMin = true;
    m.show();
    // Starts from a hidden window, so that its return on the next poll can be put down to the
    // connection.
    m.MnuMinimierenClick();
    ASSERT_TRUE(m.mainHidden());
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    EXPECT_FALSE(m.mainHidden());
    EXPECT_TRUE(m.isVisible());
    m.MnuMinimierenClick(); // the user hides it again during the call
    tick();
    tick();
    EXPECT_TRUE(call(m).Online);
    EXPECT_TRUE(m.mainHidden()) << "restored only on the first poll that lists the connection";
    // Brings the window back by the same menu handler, so that the hiding checked below is the
    // work of the ended connection.
    m.MnuMinimierenClick();
    ASSERT_EQ(sim({"down", "T-Online"}), 0);
    tick();
    EXPECT_TRUE(m.mainHidden());
    EXPECT_FALSE(m.isVisible());
    // A further poll without a connection must leave the window as it is, neither hiding it again
    // nor bringing it back.
    tick();
    EXPECT_TRUE(m.mainHidden()) << "hidden once";
}

TEST_F(FrmMainDialUpTest, AManualCallIsNotEndedByTheMonitor)
{
    TFrmMain& m = start();
    startManualCall();
    ASSERT_TRUE(call(m).ManualCall);
    // The service lists no connection during these polls. For a monitored call that would mean its
    // end, but a manual call belongs to the user and must go on.
    tick();
    tick();
    EXPECT_TRUE(call(m).Online);
    EXPECT_TRUE(shownRed());
    EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
}

TEST_F(FrmMainDialUpTest, TheProgramClosesAfterTheConnectionWhenAsked)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).closeAfterConnection = true;
    // The window has to be visible first, or finding it invisible at the end would prove nothing.
    m.show();
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    tick();
    ASSERT_TRUE(call(m).Online);
    ASSERT_EQ(sim({"down", "T-Online"}), 0);
    tick();
    EXPECT_FALSE(call(m).Online);
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(timer(m, "Timer1")->isActive()) << "the window was closed, which ends the program";
}

TEST_F(FrmMainDialUpTest, VerbindungBeendenHangsUpAndTheNextPollEndsTheCall)
{
    TFrmMain& m = start();
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    tick();
    ASSERT_TRUE(call(m).Online);
    // The menu item clears the line at the service at once, but the call is left to the poll. A
    // hang-up by the user thus ends the call on the same path as one from outside.
    hangUpItem()->trigger();
    EXPECT_TRUE(service.connections().empty());
    EXPECT_TRUE(call(m).Online) << "the hang-up itself stops nothing";
    tick();
    EXPECT_FALSE(call(m).Online);
    EXPECT_EQ(topMenuItem(), QStringLiteral("ConnectMenuItem"));
}

// "ewig" belongs to the zone the connection is metered in: the profile's zone
// when its profile names one, else the menu's.
TEST_F(FrmMainDialUpTest, UnlimitedUnitFollowsTheZoneOfTheConnection)
{
    // One row holds the zone picked in the menu, the zone picked in the profile, and what two
    // minutes must then show. In the first two rows menu and profile disagree, so the expected
    // values tell which one was used; in the third the profile has index 0 and the menu decides.
    struct Case
    {
        const char* menuItem;
        int profileTariff; // CbxTarif index
        bool unlimited;
        const char* amountAfterTwoMinutes;
    };
    const Case cases[] = {
        {"MnuWU82", 12, false, "0,39"},   // profile T-Online: 2 units (step at 1:30), 3 started minutes
        {"MnuCityZone", 4, true, "0,12"}, // profile 01802: one unit for ever
        {"MnuWU82", 0, true, "0,12"},     // the profile leaves the zone to the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menuItem) + " / " + std::to_string(c.profileTariff));
        // The old window goes before the state file is written anew, so it cannot react to the
        // change, and each case starts with a fresh call.
        main.reset();
        ASSERT_EQ(sim({"init"}), 0);
        ASSERT_EQ(sim({"up", "T-Online"}), 0);
        TFrmMain& m = start();
        ConnectionEntry* e = FrmMainTestAccess::options(m).connection(QStringLiteral("T-Online"));
        ASSERT_NE(e, nullptr);
        // The profile and the menu zone are set before the first poll. The line is already up in
        // the file, but the window has not looked at it yet, so the call starts with both in
        // place.
        e->profile.TariffChoice = c.profileTariff;
        action(m, c.menuItem)->trigger();
        ASSERT_TRUE(tickUntil([&] { return call(m).Online; }, 5));
        // Ticks until the window itself shows two minutes, so the seconds spent on noticing the
        // connection and logging in do not shift the amount.
        ASSERT_TRUE(tickUntil([&] { return label(m, "LblZeit")->text() == "00:02:00"; }, 200));
        // Comparing the two truth values covers both directions: "ewig" has to appear for an
        // unlimited unit and must not appear for a limited one.
        EXPECT_EQ(label(m, "LblCountDown")->text() == QLatin1String("ewig"), c.unlimited)
            << label(m, "LblCountDown")->text().toStdString();
        EXPECT_EQ(label(m, "LblBetrag")->text(), QLatin1String(c.amountAfterTwoMinutes));
    }
}

// The window's own timer meets the failure, so the redial dialog opens inside
// a tick; the user looks at it for a moment while the timer goes on.
TEST_F(FrmMainDialUpTest, TheTickGoesOnUnderTheRedialDialog)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).redial = true;
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    tick();
    ASSERT_TRUE(call(m).Online);
    // Starts as true, so the check below also fails if the dialog's hook never ran.
    bool onlineUnderTheDialog = true;
    dialogs.onExec = [&](QDialog&) {
        // An inner event loop lets real time pass as an open modal dialog would, so the window's
        // timer keeps firing for 2.5 s while the tick that opened the dialog has not yet returned.
        QEventLoop loop;
        QTimer::singleShot(2500, &loop, &QEventLoop::quit);
        loop.exec();
        onlineUnderTheDialog = call(m).Online;
        return int(QDialog::Rejected);
    };
    ASSERT_EQ(sim({"fail", "T-Online", "678"}), 0);
    // No tick() here: the wait runs on real time until the window's own timer finds the failure.
    ASSERT_TRUE(eventually([&] { return !dialogs.executed.empty(); }, 5s)) << "no redial dialog";
    EXPECT_FALSE(onlineUnderTheDialog) << "the failed connection's call went on under the dialog";
    EXPECT_FALSE(call(m).Online) << "the end of the dialog started no call again";
    const QByteArray log = readAll(dir.filePath("taktomat.LOG"));
    EXPECT_TRUE(log.endsWith(" T-Online\r\n")) << log.constData();
    // The heading line and one entry make two line ends. A second entry would mean that a tick
    // under the dialog had ended the same call again.
    EXPECT_EQ(log.count("\r\n"), 2) << "one whole entry";
}

TEST_F(FrmMainDialUpTest, AnAutomaticHangUpBelongsToItsConnection)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).redial = true;
    ASSERT_EQ(sim({"up", "T-Online"}), 0);
    tick();
    tick();
    // Answers the question for the minutes, so the countdown starts at 2, as the menu text shows.
    dialogs.inputAnswers.push_back(QStringLiteral("2"));
    action(m, "MnuAutoHang")->trigger();
    ASSERT_TRUE(timer(m, "TmrHangUp")->isActive());
    ASSERT_EQ(action(m, "MnuAutoHang")->text(), QStringLiteral("&Automatisch Auflegen (2)"));
    // Dialled again at once, before any tick could see the line down.
    dialogs.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    ASSERT_EQ(sim({"fail", "T-Online", "678"}), 0);
    // This one tick finds the failure, opens the redial dialog and dials again. No poll in between
    // sees an empty list, so dropping the countdown cannot depend on noticing that the line was
    // down.
    tick();
    ASSERT_EQ(dialogs.executed.size(), 1u);
    ASSERT_TRUE(tickUntil([&] { return call(m).Online; }, 10)) << "the redial did not come up";
    EXPECT_FALSE(action(m, "MnuAutoHang")->isChecked());
    EXPECT_EQ(action(m, "MnuAutoHang")->text(), QStringLiteral("&Automatisch Auflegen"));
    EXPECT_FALSE(timer(m, "TmrHangUp")->isActive()) << "the first connection's hang-up carried over";
}

// The name query of a finished manual call is open while a connection comes up.
TEST_F(FrmMainDialUpTest, AConnectionDuringTheNameQueryIsMeteredOnALineOfItsOwn)
{
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).askConnectionName = true;
    startManualCall();
    // Two units are run up first, so the manual call can be told by its units and amount in the
    // log.
    ASSERT_TRUE(tickUntil([&] { return call(m).Units == 2; }));
    QString shownWhileAsking;
    // The hook runs in the second startManualCall() below, which ends the running manual call and
    // asks for its name.
    dialogs.onExec = [&](QDialog& query) {
        EXPECT_EQ(sim({"up", "T-Online"}), 0);
        // A line that is up needs two polls to reach its login; three are made here while the
        // query is still unanswered.
        for (int i = 0; i < 3; ++i)
            tick();
        shownWhileAsking = label(m, "LblTaktomat")->text();
        query.findChild<QComboBox*>(QStringLiteral("CbxName"))->setEditText(QStringLiteral("Handy"));
        return int(QDialog::Accepted);
    };
    startManualCall();
    EXPECT_EQ(shownWhileAsking, QStringLiteral("Taktomat Pro"));
    // Checked after the query has closed: finishing the manual call must not take the connection's
    // call, its name or the locked button with it.
    ASSERT_TRUE(call(m).Online) << "the connection is metered";
    EXPECT_FALSE(call(m).ManualCall);
    EXPECT_EQ(call(m).ConnectionName, QStringLiteral("T-Online"));
    EXPECT_FALSE(startStopButton(m)->isEnabled()) << "the connection holds the button";
    EXPECT_TRUE(label(m, "LblTaktomat")->palette().color(QPalette::WindowText) == QColor(Qt::red));
    ASSERT_EQ(sim({"down", "T-Online"}), 0);
    tick();
    ASSERT_FALSE(call(m).Online);

    const QList<QByteArray> lines = readAll(dir.filePath("taktomat.LOG")).split('\n');
    // Four pieces are the heading, the manual call, the connection and the empty rest after the
    // last line break.
    ASSERT_EQ(lines.size(), 4) << readAll(dir.filePath("taktomat.LOG")).constData();
    // The name typed in the query belongs to the manual call with its two units, although the
    // connection came up before the name was given.
    EXPECT_TRUE(lines[1].endsWith("C V   2   0,24 Handy\r")) << lines[1].constData();
    EXPECT_TRUE(lines[2].endsWith(" T-Online\r")) << lines[2].constData();
    EXPECT_EQ(splitLogLine(QString::fromUtf8(lines[2]).trimmed()).Datum, QStringLiteral("16.03.1999"));
    EXPECT_FALSE(QFile::exists(dir.filePath("taktomat.ERR")));
}

} // namespace
