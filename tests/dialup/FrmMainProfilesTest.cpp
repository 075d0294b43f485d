// Connection profiles on the options page, dialling with them, the redial
// dialog, companion programs and the hang-ups.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialup/FrmRedial.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainFixture.h"

namespace {

// Drives the main window with a fake service that stands still until a test changes it. A dial is
// recorded in dials, while the lines seen by a poll are those the test puts into the service.
// Profiles exist in two copies: the program's own, used for dialling, and the one the options
// dialog edits, which replaces the first when the dialog is closed with OK. An INI file has to be
// written before start() to be read.
class FrmMainProfilesTest : public FrmMainTest
{
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        service.phoneBook = QStringList{"T-Online", "Uni Regio", "Besetzt"};
        dialUp = &service;
    }
    void TearDown() override
    {
        // The service is a member of this class and is destroyed before the members of the base
        // class, so the window that uses it must not outlive this call.
        main.reset(); // before the service goes
        FrmMainTest::TearDown();
    }

    // Runs edit while the options dialog is open, then closes it with OK or Cancel.
    void inOptions(const std::function<void()>& edit, bool ok)
    {
        // The hook holds references to edit and ok. They stay valid because the dialog is run and
        // closed inside the menu handler below.
        dialogs.onExec = [&](QDialog& d) {
            static_cast<TFrmOptions&>(d).ensureBuilt(); // as showing it does
            edit();
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
        main->MnuKonfigurierenClick();
        // Cleared before returning, since the references in the hook would otherwise outlive what
        // they refer to.
        dialogs.onExec = nullptr;
    }
    TFrmOptions& options() { return main->optionsDialog(); }
    // The profile the dialog shows for an entry while it is open.
    TConnectionProfile shownProfile(int i)
    {
        // The dialog keeps its working copies as item data of the entry list, one for each entry.
        return options().CbxConnections->itemData(i).value<TConnectionProfile>();
    }
    // The program's profile of an entry.
    TConnectionProfile profileOf(int i) { return main->options().connections[size_t(i)].profile; }
    void setProfile(int i, const TConnectionProfile& p)
    {
        // Writes the program's copy directly, without the dialog and without saving.
        FrmMainTestAccess::options(*main).connections[size_t(i)].profile = p;
    }
    void choose(int entry)
    {
        options().CbxConnections->setCurrentIndex(entry);
        // The handler is called as after a choice by the user; it loads the chosen entry's profile
        // into the fields.
        options().CbxConnectionsChange();
    }
    QAction* entryItem(const char* name)
    {
        for (QAction* a : action(*main, "ConnectMenuItem")->menu()->actions())
            if (a->text() == QLatin1String(name)) return a;
        // Null for a name the phone book lacks; callers use the result unchecked, so they must
        // pass names set in SetUp.
        return nullptr;
    }
    // One radio button and the parameter field stand for the whole group that describes a program.
    bool detailsEnabled() { return options().RadDial->isEnabled() && options().EdtParameter->isEnabled(); }

    // Lets a failed attempt of "Besetzt" be seen on the next tick.
    void failBusy()
    {
        // The old line is removed first, so the poll finds a single "Besetzt", not connected and
        // carrying the error.
        service.lines.clear();
        service.add(QStringLiteral("Besetzt"), false, DialUpError::LineBusy);
    }

    void putIni(std::string_view text) const
    {
        QFile f(dir.filePath("taktomat.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    }

    FakeDialUpService service;
};

TEST_F(FrmMainProfilesTest, TheTabShowsAndEditsTheChosenEntrysProfile)
{
    // A log file "Privat" exists; the profile of "Uni Regio" names a vanished one.
    QFile(dir.filePath("Privat.LOG")).open(QIODevice::WriteOnly);
    // The keys 0 to 4 hold user name, password, tariff, lead time and log file. The section is
    // written in small letters and must still be found for "Uni Regio".
    putIni("[uni regio]\r\n0=kunde\r\n1=\r\n2=2\r\n3=12\r\n4=Weg\r\n");
    TFrmMain& m = start();
    // No section: the defaults.
    EXPECT_EQ(profileOf(0), TConnectionProfile());
    // The same five values in the order of the keys; without a log file of its own the profile
    // writes "(Kontextmenü)".
    EXPECT_EQ(profileOf(0).toValues(""), (QStringList{"", "", "0", "0", "(Kontextmenü)"}));

    // Run twice, first ended by Cancel and then by OK. The second run checks the same starting
    // values again, so it also shows that Cancel threw the first run's edits away.
    const auto edit = [&] {
        options().FormShow();
        EXPECT_EQ(options().CbxConnections->currentIndex(), 0);
        EXPECT_EQ(options().CbxTarif->currentText(), QStringLiteral("(Kontextmenü)"));
        EXPECT_FALSE(options().BtnDelete->isEnabled());
        EXPECT_FALSE(detailsEnabled());

        choose(1);
        EXPECT_EQ(options().EdtUserId->text(), QStringLiteral("kunde"));
        EXPECT_EQ(options().CbxTarif->currentIndex(), 2);
        EXPECT_EQ(options().EdtVorlaufZeit->text(), QStringLiteral("12"));
        EXPECT_EQ(options().CbxLogdatei->currentIndex(), -1) << "a missing log file leaves no selection";
        // Leaving the field without a selection must not overwrite the stored name, or merely
        // passing through would lose "Weg".
        options().CbxLogdateiExit();
        EXPECT_EQ(shownProfile(1).LogFile, QStringLiteral("Weg")) << "kept until another choice";
        options().CbxLogdatei->setCurrentIndex(options().CbxLogdatei->findText("Privat"));
        options().CbxLogdateiExit();
        EXPECT_EQ(shownProfile(1).LogFile, QStringLiteral("Privat"));

        // Each field is carried into the dialog's copy by its exit handler, so setting the text is
        // not enough; every edit is followed by the handler that leaving the field would run.
        options().EdtUserId->setText(QStringLiteral("neu"));
        options().EdtUserIdExit();
        options().EdtPassword->setText(QStringLiteral("geheim"));
        options().EdtPasswordExit();
        options().CbxTarif->setCurrentIndex(12);
        options().CbxTarifExit();
        options().EdtVorlaufZeit->setText(QStringLiteral("7"));
        options().EdtVorlaufZeitExit();
        EXPECT_EQ(profileOf(1).UserId, QStringLiteral("kunde")) << "the program's copy changes only with OK";
    };
    inOptions(edit, false);
    EXPECT_EQ(profileOf(1).UserId, QStringLiteral("kunde"));
    inOptions(edit, true);
    EXPECT_EQ(profileOf(1).UserId, QStringLiteral("neu"));
    EXPECT_EQ(profileOf(1).Password, QStringLiteral("geheim"));
    EXPECT_EQ(profileOf(1).TariffChoice, 12);
    EXPECT_EQ(profileOf(1).LeadTime, 7);
    EXPECT_EQ(profileOf(1).LogFile, QStringLiteral("Privat"));
    EXPECT_EQ(profileOf(0), TConnectionProfile()) << "the other entries keep theirs";
    // Found whatever the letter case.
    EXPECT_EQ(m.findProfile(QStringLiteral("UNI REGIO"))->UserId, QStringLiteral("neu"));
}

TEST_F(FrmMainProfilesTest, ProgramsAreAddedDescribedAndRemoved)
{
    start();
    inOptions(
        [&] {
            options().FormShow();
            // The answers are used up in order, one for each click on the add button.
            dialogs.fileAnswers = {QStringLiteral("/usr/bin/xterm"), QStringLiteral("/usr/bin/xclock")};
            options().BtnAddClick();
            options().BtnAddClick();
            ASSERT_EQ(dialogs.fileRequests.size(), 2u);
            EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Programm wählen"));
            ASSERT_EQ(options().LbxPrograms->count(), 2);
            EXPECT_EQ(options().LbxPrograms->currentRow(), 1) << "the new program is selected";
            EXPECT_TRUE(options().BtnDelete->isEnabled());
            EXPECT_TRUE(detailsEnabled());
            EXPECT_TRUE(options().RadDial->isChecked());
            EXPECT_TRUE(options().RadWindowNormal->isChecked());

            // These edits go to the selected program, xclock in row 1. Going back to row 0 must
            // show xterm with its defaults, which proves that the settings are kept for each
            // program.
            options().RadConnected->click();
            options().RadWindowMax->click();
            options().ChkCloseApps->click();
            options().EdtParameter->setText(QStringLiteral("-geometry \"1 2\""));
            options().EdtParameterExit();
            options().LbxPrograms->setCurrentRow(0);
            EXPECT_TRUE(options().RadDial->isChecked());
            EXPECT_FALSE(options().ChkCloseApps->isChecked());
            EXPECT_TRUE(options().EdtParameter->text().isEmpty());
        },
        true);
    // The values are the file, the moment (0 when dialling, 1 once connected), the window (0
    // normal, 1 minimised, 2 maximised), whether to close it at the end, and the parameters.
    EXPECT_EQ(profileOf(0).Programs[1],
              (TCompanionProgram{"/usr/bin/xclock", 1, 2, true, "-geometry \"1 2\""}));
    EXPECT_EQ(profileOf(0).Programs[0], (TCompanionProgram{"/usr/bin/xterm", 0, 0, false, ""}));
    // mid(5) skips the five fixed values. Each program then adds five more, so two programs give
    // ten strings.
    EXPECT_EQ(profileOf(0).toValues("").mid(5),
              (QStringList{"/usr/bin/xterm", "0", "0", "0", "", "/usr/bin/xclock", "1", "2", "1",
                           "-geometry \"1 2\""}));

    inOptions(
        [&] {
            // Removing the last program selects the one before it; removing the
            // only one leaves nothing to describe.
            options().FormShow();
            options().LbxPrograms->setCurrentRow(1);
            options().BtnDeleteClick();
            EXPECT_EQ(options().LbxPrograms->count(), 1);
            EXPECT_EQ(options().LbxPrograms->currentRow(), 0);
            options().BtnDeleteClick();
            EXPECT_EQ(options().LbxPrograms->count(), 0);
            EXPECT_FALSE(options().BtnDelete->isEnabled());
            EXPECT_FALSE(detailsEnabled());

            // An entry that never had programs must look the same as one whose last program was
            // just removed.
            choose(1);
            EXPECT_FALSE(options().BtnDelete->isEnabled());
            EXPECT_FALSE(detailsEnabled());
            options().BtnDeleteClick(); // nothing selected: nothing happens
            dialogs.fileAnswers.clear();
            options().BtnAddClick(); // cancelled
        },
        true);
    EXPECT_TRUE(profileOf(0).Programs.empty());
    EXPECT_TRUE(profileOf(1).Programs.empty());
}

TEST_F(FrmMainProfilesTest, AnEntryIsDialledWithItsProfilesLogin)
{
    // A user name is text: 0815 must keep its leading zero.
    putIni("[T-Online]\r\n0=0815\r\n\r\n[Uni Regio]\r\n0=kunde\r\n");
    start();
    TConnectionProfile p = profileOf(1);
    // The password has a space, so it would arrive shortened if it were cut at blanks on its way
    // to the service.
    p.Password = QStringLiteral("geh eim");
    setProfile(1, p);
    entryItem("Uni Regio")->trigger();
    entryItem("T-Online")->trigger();
    ASSERT_EQ(service.dials.size(), 2u);
    EXPECT_EQ(service.dials[0].entryName, QStringLiteral("Uni Regio"));
    EXPECT_EQ(service.dials[0].userName, QStringLiteral("kunde"));
    EXPECT_EQ(service.dials[0].password, QStringLiteral("geh eim"));
    EXPECT_EQ(service.dials[1].userName, QStringLiteral("0815"));
    EXPECT_EQ(service.dials[1].password, QString()) << "no password stored: dialled with none";
}

// A start asks the keyring nothing; the first dial asks it once, and a save
// before that keeps the passwords it holds.
TEST_F(FrmMainProfilesTest, TheKeyringIsAskedOnlyOnceAPasswordIsNeeded)
{
    secrets.answers = true;
    secrets.secrets[QStringLiteral("T-Online")] = QStringLiteral("geh eim");
    start();
    EXPECT_EQ(secrets.reads, 0);
    // Saved before the passwords were ever read. The program does not know the stored one yet, and
    // must not put an empty one in its place.
    main->SaveSettings();
    EXPECT_EQ(secrets.secrets[QStringLiteral("T-Online")], QStringLiteral("geh eim"));

    entryItem("T-Online")->trigger();
    ASSERT_EQ(service.dials.size(), 1u);
    EXPECT_EQ(service.dials[0].password, QStringLiteral("geh eim"));
    // The number of queries for the first dial is left open; what counts is that the second dial
    // adds none.
    const int reads = secrets.reads;
    EXPECT_GT(reads, 0);
    entryItem("T-Online")->trigger();
    EXPECT_EQ(secrets.reads, reads);
    main->SaveSettings();
    EXPECT_EQ(secrets.secrets[QStringLiteral("T-Online")], QStringLiteral("geh eim"));
}

TEST_F(FrmMainProfilesTest, TheStartSwitchDialsAKnownEntryOnly)
{
    // The switch is handled during start(), so the dial is already recorded when it returns. The
    // entry is found in any letter case, and the name passed on is the phone book's spelling.
    start(at(1999, 3, 16, 10), {QStringLiteral("/V:uni regio")});
    ASSERT_EQ(service.dials.size(), 1u);
    EXPECT_EQ(service.dials[0].entryName, QStringLiteral("Uni Regio"));
    main.reset();
    // The service outlives the window, so the first start's dial is removed before the second
    // start is checked.
    service.dials.clear();

    start(at(1999, 3, 16, 10), {QStringLiteral("/V:Arcor")});
    EXPECT_TRUE(service.dials.empty());
    // A later redial has no entry to dial either.
    FrmMainTestAccess::options(*main).redial = true;
    dialogs.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    // A failure that this window did not dial. The redial dialog opens and is accepted, but there
    // is no known entry to dial, so no dial may be recorded.
    failBusy();
    tick();
    EXPECT_EQ(dialogs.executed, std::vector<QString>{"FrmRedial"});
    EXPECT_TRUE(service.dials.empty());
}

TEST_F(FrmMainProfilesTest, TheRedialDialogCountsDown)
{
    struct Case
    {
        const char* interval;
        int ticksToClose;
    };
    // An interval of 30 closes on the thirtieth call, one of 0 already on the first, and its text
    // must then say 0 and not a negative number.
    for (const Case c : {Case{"30", 30}, Case{"0", 1}}) {
        SCOPED_TRACE(c.interval);
        TFrmRedial dialog(QString::fromLatin1(c.interval), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fehler"));
        EXPECT_TRUE(dialog.LblInfo->text().isEmpty()) << "nothing before the first second";
        EXPECT_EQ(dialog.TmrRedial->interval(), 1000);
        // The handler is called directly instead of waiting for the timer; each call stands for
        // one second.
        dialog.TmrRedialTimer();
        if (c.ticksToClose > 1) {
            EXPECT_EQ(dialog.LblInfo->text(), QStringLiteral("Wahlwiederholung in 29 Sekunden."));
        }
        // One call has been made above, so this loop makes the remaining 29 for an interval of 30
        // and none for 0.
        for (int i = 1; i < c.ticksToClose; ++i) {
            EXPECT_EQ(dialog.result(), 0) << "still open after " << i << " s";
            dialog.TmrRedialTimer();
        }
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.LblInfo->text(), QStringLiteral("Wahlwiederholung in 0 Sekunden."));
    }
    TFrmRedial dialog(QStringLiteral("30"), nullptr);
    EXPECT_EQ(dialog.BtnRedial->text(), QStringLiteral("&Sofort wählen"));
    dialog.BtnCancel->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

// The companion programs of both moments start in order; a redial keeps them
// and starts the dialling ones only once; cancelling closes those marked.
TEST_F(FrmMainProfilesTest, ProgramsStartWithTheConnectionAndCloseWithItsEnd)
{
    const QString folder = dir.filePath("bin");
    QDir().mkpath(folder);
    // Real files with the right to run them, since a program that is missing or not executable is
    // reported instead of started.
    for (const char* name : {"vorher", "nachher", "bleibt"}) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    start();
    TConnectionProfile p;
    // "nachher" stands second but is meant for the time after login, so the first start must pass
    // over it. "bleibt" has no close flag and has to survive each end.
    p.Programs = {{folder + "/vorher", 0, 1, true, "\"a b\" c"},
                  {folder + "/nachher", 1, 2, true, ""},
                  {folder + "/bleibt", 0, 0, false, ""}};
    setProfile(2, p); // "Besetzt"
    FrmMainTestAccess::options(*main).redial = true;
    int redials = 0;
    // Accepts the first dialog, which dials again, and rejects the second, which gives the attempt
    // up.
    dialogs.onExec = [&](QDialog& d) {
        auto& redial = dynamic_cast<TFrmRedial&>(d);
        EXPECT_EQ(redial.Memo1->toPlainText(), QStringLiteral("Die Leitung ist besetzt."));
        EXPECT_EQ(trayIcon(*main)->popupMenu(), nullptr) << "the tray has no menu meanwhile";
        return int(++redials == 1 ? QDialog::Accepted : QDialog::Rejected);
    };
    entryItem("Besetzt")->trigger();
    // The menu click has recorded the dial; the line itself has to be added before a poll can see
    // it.
    service.add(QStringLiteral("Besetzt"));
    tick();
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[0].program, folder + "/vorher");
    // Quotes hold "a b" together as one argument and are themselves removed.
    EXPECT_EQ(launcher.started[0].arguments, (QStringList{"a b", "c"}));
    EXPECT_EQ(launcher.started[0].workingDirectory, folder);
    EXPECT_EQ(launcher.started[0].mode, ShellLauncher::WindowMode::Minimized);
    EXPECT_EQ(launcher.started[1].program, folder + "/bleibt");
    // Minimised asks for the window's state; normal asks for nothing.
    EXPECT_EQ(programWindows.requests, (std::vector<FakeProgramWindows::Request>{
                                           {launcher.started[0].pid, ShellLauncher::WindowMode::Minimized}}));

    // Busy: redial at once; the programs stay; dialled again.
    failBusy();
    tick();
    EXPECT_EQ(redials, 1);
    EXPECT_TRUE(launcher.terminated.empty());
    ASSERT_EQ(service.dials.size(), 2u);
    EXPECT_EQ(service.dials[1].entryName, QStringLiteral("Besetzt"));
    tick(); // the failed display ends
    EXPECT_TRUE(launcher.terminated.empty());
    // The redialled attempt shows up as a new line after the old one had vanished from the
    // display, and must still count as the same undertaking for the programs.
    service.add(QStringLiteral("Besetzt"));
    tick();
    EXPECT_EQ(launcher.started.size(), 2u) << "not started a second time";
    // Busy again, given up: the marked ones are closed.
    failBusy();
    tick();
    EXPECT_EQ(redials, 2);
    // Just "vorher" is closed: "bleibt" is not marked, and "nachher" was never started because
    // there was no login.
    EXPECT_EQ(launcher.terminated, std::vector<qint64>{launcher.started[0].pid});
    EXPECT_NE(trayIcon(*main)->popupMenu(), nullptr);

    // A good attempt: after login "nachher" too, all marked ones closed at the end.
    launcher.terminated.clear();
    // This poll lets the failed attempt leave the display, so the line added next is taken as a
    // new connection.
    tick();
    service.lines.clear();
    service.add(QStringLiteral("Besetzt"), true);
    tick();
    tick();
    // Two starts from the first attempt, then "vorher" and "bleibt" again on the first of these
    // ticks, and "nachher" on the second, which makes five. Giving up had ended the first
    // undertaking, so the dialling programs start anew.
    ASSERT_EQ(launcher.started.size(), 5u);
    EXPECT_EQ(launcher.started[4].program, folder + "/nachher");
    EXPECT_EQ(launcher.started[4].mode, ShellLauncher::WindowMode::Maximized);
    EXPECT_EQ(programWindows.requests, (std::vector<FakeProgramWindows::Request>{
                                           {launcher.started[0].pid, ShellLauncher::WindowMode::Minimized},
                                           {launcher.started[2].pid, ShellLauncher::WindowMode::Minimized},
                                           {launcher.started[4].pid, ShellLauncher::WindowMode::Maximized}}));
    EXPECT_TRUE(call(*main).Online);
    action(*main, "HangUpMenuItem")->trigger();
    EXPECT_TRUE(service.lines.empty());
    // Indexes 2 and 4 are this connection's "vorher" and "nachher". Index 3 is "bleibt", and index
    // 0 was already closed when the earlier attempt was given up.
    EXPECT_EQ(launcher.terminated, (std::vector<qint64>{launcher.started[2].pid, launcher.started[4].pid}))
        << "in order of starting, not the one without the close flag";
    tick();
    EXPECT_FALSE(call(*main).Online);
}

TEST_F(FrmMainProfilesTest, AProgramThatCannotRunIsNamedAndTheConnectionGoesOn)
{
    QFile text(dir.filePath("skript"));
    text.open(QIODevice::WriteOnly);
    text.write("#!/bin/sh\n"); // a script without the right to run it
    text.close();
    QFile doc(dir.filePath("Hinweise.txt"));
    doc.open(QIODevice::WriteOnly);
    doc.close();
    start();
    TConnectionProfile p;
    // Three kinds of trouble in one profile: a file that does not exist, a script without the
    // right to run, and a document. The first two each give a message, the third is handed over
    // for opening, and none stops the ones after it.
    p.Programs = {{dir.filePath("fehlt"), 0, 0, true, ""},
                  {dir.filePath("skript"), 0, 0, true, ""},
                  {dir.filePath("Hinweise.txt"), 0, 0, true, ""}};
    setProfile(0, p);
    service.add(QStringLiteral("T-Online"));
    tick();
    // Pending events are run before the messages are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Das Programm \"" + dir.filePath("fehlt") + "\" wurde nicht gefunden.");
    EXPECT_EQ(dialogs.messages[1].text,
              "Das Programm \"" + dir.filePath("skript") + "\" ist nicht ausführbar.");
    EXPECT_EQ(launcher.opened, QStringList{dir.filePath("Hinweise.txt")}) << "a document is opened";
    // The poll above has already seen the line, so one tick after the login is enough to start the
    // call.
    service.setConnected(QStringLiteral("T-Online"));
    tick();
    EXPECT_TRUE(call(*main).Online);
}

TEST_F(FrmMainProfilesTest, TheAutomaticHangUpCountsDownTheMinutes)
{
    start();
    service.add(QStringLiteral("T-Online"), true);
    tick();
    tick();
    ASSERT_TRUE(call(*main).Online);
    QAction* item = action(*main, "MnuAutoHang");
    ASSERT_TRUE(item->isVisible());
    // "zwei" is not a number and 0 is no waiting time, so both are refused and the question
    // returns; 2 is accepted.
    dialogs.inputAnswers = {QStringLiteral("zwei"), QStringLiteral("0"), QStringLiteral("2")};
    item->trigger();
    ASSERT_EQ(dialogs.inputs.size(), 3u);
    EXPECT_EQ(dialogs.inputs[0].caption, QStringLiteral("Automatisch Auflegen"));
    EXPECT_EQ(dialogs.inputs[0].prompt, QStringLiteral("Nach wieviel Minuten?"));
    EXPECT_EQ(dialogs.inputs[0].initial, QString());
    EXPECT_EQ(dialogs.inputs[1].initial, QStringLiteral("zwei")) << "asked again with the rejected text";
    EXPECT_EQ(dialogs.inputs[2].initial, QStringLiteral("0"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->text(), QStringLiteral("&Automatisch Auflegen (2)"));
    EXPECT_TRUE(timer(*main, "TmrHangUp")->isActive());

    // Called by hand instead of waiting for the timer; each call takes one minute off. The first
    // leaves 1 and the line up, the second reaches 0 and hangs up.
    main->TmrHangUpTimer();
    EXPECT_EQ(item->text(), QStringLiteral("&Automatisch Auflegen (1)"));
    EXPECT_FALSE(service.lines.empty());
    main->TmrHangUpTimer();
    EXPECT_TRUE(service.lines.empty()) << "hung up";
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(timer(*main, "TmrHangUp")->isActive());
    // The hang-up clears the line at the service; the call ends on this poll.
    tick();
    EXPECT_FALSE(call(*main).Online);

    // Cancelling the question leaves it off.
    service.add(QStringLiteral("T-Online"), true);
    tick();
    // An answer without a value stands for Cancel. It ends the question instead of asking again,
    // and the item must not stay checked.
    dialogs.inputAnswers = {std::nullopt};
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(timer(*main, "TmrHangUp")->isActive());
}

} // namespace
