/*
 * Drives the main form through its fixture and compares the bytes that land in the log and interim
 * files, along with menus, messages and dialogs. A call's entry is built in two halves: its start
 * appends the date and time to the log without a line end, and its end appends the rest of the
 * line. In between, the interim file holds the current version of that second half, rewritten at
 * unit steps. If it is still there at the next start, its line completes the open entry.
 * startManualCall() works as a toggle, so two calls in a row start and then end one telephone
 * call, and start() has to come before both.
 */
#include "support/FrmMainFixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "config/IniFile.h"
#include "log/FrmNewFile.h"
#include "log/LogLine.h"
#include "support/FileSizeLimit.h"

namespace {

// Replaces whatever the file held, since WriteOnly without Append truncates. A failing ASSERT
// returns from this helper alone; the calling test runs on with the failure recorded.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The radio items after the submenu's two fixed items.
QList<QAction*> logFileItems(const TFrmMain& m)
{
    // The list is read from the menu anew at each call, so tests ask again after a step that may
    // rebuild the submenu instead of keeping the old actions.
    return menu(m, "MnuLogDateien")->actions().mid(2);
}

// Appends "*" to a checked item, so a single comparison covers names, order and check mark:
// {"alpha", "Beta*", "taktomat"} means that Beta is active.
QStringList logMenuItems(const TFrmMain& m)
{
    QStringList names;
    for (QAction* a : logFileItems(m))
        names << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    return names;
}

// Puts the fixed menu entry in front of the file names, which gives {"(Kontextmenü)", "taktomat"}
// when there is one log file.
QStringList choiceList(const TFrmMain& m)
{
    return QStringList{profile::MenuChoice} + FrmMainTestAccess::logFileChoices(m);
}

// What a new log file consists of: the header line with its CR LF and no entries.
const QByteArray kHeader = QByteArray(LogHeader) + "\r\n";

TEST_F(FrmMainTest, FirstStartCreatesTheDefaultLogFile)
{
    TFrmMain& m = start();
    EXPECT_EQ(readAll(dir.filePath("taktomat.LOG")), kHeader);
    EXPECT_EQ(logMenuItems(m), QStringList{"taktomat*"});
    EXPECT_EQ(choiceList(m), (QStringList{"(Kontextmenü)", "taktomat"}));
    // The submenu holds its two fixed items, then the log files.
    ASSERT_EQ(menu(m, "MnuLogDateien")->actions().size(), 3);
    EXPECT_EQ(menu(m, "MnuLogDateien")->actions().at(1), action(m, "MnuNewLog"));
}

TEST_F(FrmMainTest, LogAndInterimFileThroughACall)
{
    // The fixture's clock stands at 16.03.1999 10:00:00 here; the expected times below count from
    // there.
    TFrmMain& m = start();
    const QString log = dir.filePath("taktomat.LOG");
    const QString interim = dir.filePath("taktomat.ERR");
    EXPECT_FALSE(QFile::exists(interim));

    // The first unit is charged at once, so the interim line already says 1 and 0,12 while end
    // time and duration still stand at the start. The opening part in the log ends in a space,
    // ready for the rest of the line.
    startManualCall();
    const QByteArray expectedOpening = logWeekday(QDate(1999, 3, 16)) + " 16.03.1999 10:00:00 ";
    EXPECT_EQ(readAll(log), kHeader + expectedOpening);
    EXPECT_EQ(readAll(interim), "10:00:00 00:00:00 C V   1   0,12\r\n");

    // The second unit falls due after 90 seconds, hence 10:01:30 and 00:01:30, and the amount
    // doubles to 0,24.
    ASSERT_TRUE(tickUntil([&] { return call(m).Units == 2; }));
    EXPECT_EQ(readAll(interim), "10:01:30 00:01:30 C V   2   0,24\r\n");
    EXPECT_EQ(readAll(log), kHeader + expectedOpening) << "the log is only appended to at start and end";
    // One second past the unit step the clock says 10:01:31, but the interim file must keep the
    // time of the step.
    tick();
    EXPECT_EQ(readAll(interim), "10:01:30 00:01:30 C V   2   0,24\r\n") << "rewritten only at unit steps";

    // This ends the call. The line gets the true end, 10:01:31, and not the 10:01:30 last saved in
    // the interim file, which is then removed.
    startManualCall();
    EXPECT_EQ(readAll(log), kHeader + expectedOpening + "10:01:31 00:01:31 C V   2   0,24\r\n");
    EXPECT_FALSE(QFile::exists(interim));
}

TEST_F(FrmMainTest, ASecondCallDoesNotInheritTheLastOnlineTime)
{
    TFrmMain& m = start();
    startManualCall();
    // The first call runs from 10:00:00 to 10:03:30. With the 60 seconds added below, the second
    // starts at 10:04:30 and must show 00:00:00 instead of the old 00:03:30.
    ASSERT_TRUE(tickUntil([&] { return label(m, "LblZeit")->text() == "00:03:30"; }));
    startManualCall();
    clock.advanceSeconds(60);
    startManualCall();
    EXPECT_EQ(readAll(dir.filePath("taktomat.ERR")), "10:04:30 00:00:00 C V   1   0,12\r\n");
    // Stopped before its first tick: the line says so.
    startManualCall();
    // The log ends in a line feed, so the split yields an empty last element and the newest entry
    // sits at size() - 2. The CR stays on each line, which is why the expected ending has one.
    const QList<QByteArray> lines = readAll(dir.filePath("taktomat.LOG")).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith("10:04:30 10:04:30 00:00:00 C V   1   0,12\r"))
        << lines[lines.size() - 2].toStdString();
}

// Four distractors and candidates lie in the folder: notes.txt drops out by its extension and
// folder.LOG because it is a folder. The menu order ignores case, otherwise "Beta" would come
// before "alpha".
TEST_F(FrmMainTest, LogFileListsAndTheCheckMark)
{
    writeFile(dir.filePath("Beta.LOG"), kHeader);
    writeFile(dir.filePath("alpha.LOG"), kHeader);
    writeFile(dir.filePath("notes.txt"), "x");
    QDir(dir.path()).mkdir("folder.LOG");
    TFrmMain& m = start();
    EXPECT_EQ(m.logFileNames(), (QStringList{"alpha", "Beta", "taktomat"}));
    EXPECT_EQ(logMenuItems(m), (QStringList{"alpha", "Beta", "taktomat*"}));
    // The menu entry has to come first, but the order of the file names after it is left open, so
    // they are sorted before the comparison.
    QStringList choices = choiceList(m);
    ASSERT_EQ(choices.takeFirst(), QStringLiteral("(Kontextmenü)"));
    choices.sort(Qt::CaseInsensitive);
    EXPECT_EQ(choices, (QStringList{"alpha", "Beta", "taktomat"}));

    // Choosing another file moves the check mark; the click is handled once the
    // menu has let go of the item.
    logFileItems(m).at(1)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(call(m).LogFileName, dir.filePath("Beta.LOG"));
    EXPECT_EQ(logMenuItems(m), (QStringList{"alpha", "Beta*", "taktomat"}));
    // Start and end of one call: its entry must go to the newly chosen Beta.LOG, while the file
    // that was active at the start keeps its bare header.
    startManualCall();
    startManualCall();
    EXPECT_TRUE(readAll(dir.filePath("Beta.LOG")).startsWith(kHeader + logWeekday(QDate(1999, 3, 16))));
    EXPECT_EQ(readAll(dir.filePath("taktomat.LOG")), kHeader);
}

TEST_F(FrmMainTest, NewLogFileDialog)
{
    TFrmMain& m = start();
    // Written after start(), so the form meets this file through the typed name and the submenu
    // has to be rebuilt to show it, as the last check expects.
    writeFile(dir.filePath("Vorhanden.LOG"),
              kHeader + "Mo. 15.03.1999 10:00:00 10:01:30 00:01:30 C V   2   0,24\r\n");
    struct Case
    {
        const char* typed;
        bool ok;
        const char* activeAfter;
    };
    // The order matters, because each case starts with the file the one before it left active. The
    // empty and the cancelled name therefore both expect Vorhanden.LOG from the second case.
    const Case cases[] = {
        {"Neu", true, "Neu.LOG"},
        {"Vorhanden", true, "Vorhanden.LOG"},
        {"", true, "Vorhanden.LOG"}, // empty name changes nothing
        {"Abgebrochen", false, "Vorhanden.LOG"},
    };
    for (const Case& c : cases) {
        // Starts out as the real menu, so the check for null below passes only if the hook ran and
        // found the tray icon without its menu.
        QMenu* trayMenuWhileOpen = menu(m, "MnuPopUp");
        // Plays the user while the dialog is being executed: it types the name and returns the
        // dialog result. It is set anew in each round because it refers to that round's variables.
        dialogs.onExec = [&](QDialog& d) {
            trayMenuWhileOpen = trayIcon(m)->popupMenu();
            d.findChild<QLineEdit*>("EdtName")->setText(QString::fromLatin1(c.typed));
            return int(c.ok ? QDialog::Accepted : QDialog::Rejected);
        };
        action(m, "MnuNewLog")->trigger();
        EXPECT_EQ(dialogs.executed.back(), QStringLiteral("FrmNewFile")) << c.typed;
        EXPECT_EQ(trayMenuWhileOpen, nullptr) << c.typed;
        EXPECT_EQ(trayIcon(m)->popupMenu(), menu(m, "MnuPopUp")) << c.typed;
        EXPECT_EQ(apppaths::fileName(call(m).LogFileName).toStdString(), c.activeAfter) << c.typed;
    }
    // A new name yields a file with just the header, and a cancelled one leaves no file behind.
    EXPECT_EQ(readAll(dir.filePath("Neu.LOG")), kHeader);
    EXPECT_FALSE(QFile::exists(dir.filePath("Abgebrochen.LOG")));
    EXPECT_EQ(readAll(dir.filePath("Vorhanden.LOG")),
              kHeader + "Mo. 15.03.1999 10:00:00 10:01:30 00:01:30 C V   2   0,24\r\n")
        << "an existing file is made active untouched";
    EXPECT_EQ(logMenuItems(m), (QStringList{"Neu", "taktomat", "Vorhanden*"}));
}

TEST_F(FrmMainTest, RecoveryCompletesAnInterruptedEntryOnce)
{
    // The state a crash during a call leaves: an entry without its second half in the log, and
    // that half in the interim file. Recovery joins the two byte for byte, including the name at
    // the end.
    writeFile(dir.filePath("taktomat.LOG"), kHeader + "Di. 16.03.1999 10:00:00 ");
    writeFile(dir.filePath("taktomat.ERR"), "10:04:30 00:04:30 C V   4   0,48 Provider\r\n");
    TFrmMain& m = start();
    EXPECT_EQ(player.beeps, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Der Taktomat wurde durch einen\nSystemabsturz vorzeitig beendet.\n"
                             "Der letzte Eintrag in der Logdatei\nstimmt deshalb nur annähernd."));
    EXPECT_EQ(readAll(dir.filePath("taktomat.LOG")),
              kHeader + "Di. 16.03.1999 10:00:00 10:04:30 00:04:30 C V   4   0,48 Provider\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("taktomat.ERR")));
    // Preparing the log again finds no interim file any more, so there is nothing to complete and
    // nothing to report.
    m.PrepareLogFile();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "the message comes once";
    EXPECT_TRUE(call(m).LogEnabled);
}

// An interim file without content still closes the open entry: a bare CR LF is added, so that the
// next entry starts on its own line.
TEST_F(FrmMainTest, RecoveryWithAnEmptyInterimLine)
{
    writeFile(dir.filePath("taktomat.LOG"), kHeader + "Di. 16.03.1999 10:00:00 ");
    writeFile(dir.filePath("taktomat.ERR"), "");
    start();
    EXPECT_EQ(readAll(dir.filePath("taktomat.LOG")), kHeader + "Di. 16.03.1999 10:00:00 \r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("taktomat.ERR")));
}

TEST_F(FrmMainTest, LogFailuresAreReportedAndSwitchLoggingOff)
{
    // callStarts tells when the failure shows. If false, start() itself reports it; if true,
    // start() stays silent and the first interim write reports it.
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> prepare;
        QStringList args;
        bool callStarts;
        const char* message;
    };
    // A folder under the file's name makes opening it for writing fail without touching
    // permissions. In the first case the log's own folder does not exist.
    const Case cases[] = {
        {"log folder missing",
         [](const QString&) {},
         {"/L:fehlt/x"},
         false,
         "Fehler beim Anlegen der Logdatei!"},
        {"log file is a folder",
         [](const QString& d) { QDir(d).mkdir("taktomat.LOG"); },
         {},
         false,
         "Fehler beim Anlegen der Logdatei!"},
        {"interim file cannot be written",
         [](const QString& d) { QDir(d).mkdir("taktomat.ERR"); },
         {},
         true,
         "Fehler beim Schreiben der Logdatei!"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, and the program path is moved there before start(), so
        // that blocked names from one case cannot affect the next.
        QTemporaryDir caseDir;
        apppaths::setProgramPathForTests(caseDir.filePath("taktomat"));
        c.prepare(caseDir.path());
        dialogs.messages.clear();
        TFrmMain& m = start(at(1999, 3, 16, 10), c.args);
        if (c.callStarts) {
            EXPECT_TRUE(dialogs.messages.empty()) << c.what;
            startManualCall();
        }
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error) << c.what;
        EXPECT_EQ(dialogs.messages[0].text.toStdString(), c.message) << c.what;
        EXPECT_FALSE(call(m).LogEnabled) << c.what;
        // Metering goes on without a log. Nothing more is written; only a log file
        // that cannot be created is tried again, and reported, when the call ends.
        if (!c.callStarts) startManualCall();
        ASSERT_TRUE(tickUntil([&] { return call(m).Units == 2; })) << c.what;
        startManualCall();
        // With an unwritable interim file the count stays at 1 after the call has ended. With a
        // log that cannot be created the second attempt adds another message, making 2.
        EXPECT_EQ(dialogs.messages.size(), c.callStarts ? 1u : 2u) << c.what;
        EXPECT_EQ(dialogs.messages.back().text.toStdString(), c.message) << c.what;
        // The form goes before caseDir, whose destructor deletes the folder at the end of the
        // round.
        main.reset();
    }
}

// A full disk at a unit step: the user hears of it once, nothing more is
// written, and the next start completes the entry with the last step that
// reached the disk.
TEST_F(FrmMainTest, AFullDiskDuringACallIsReportedAndTheLastWrittenStepRecovered)
{
    TFrmMain& m = start();
    startManualCall();
    const QByteArray opening = logWeekday(QDate(1999, 3, 16)) + " 16.03.1999 10:00:00 ";
    {
        // An interim line has 34 bytes, so a limit of 20 stops the rewrite at the second unit. The
        // limit ends with this block, before the checks and the restart.
        FileSizeLimit full(20);
        ASSERT_TRUE(full.active());
        ASSERT_TRUE(tickUntil([&] { return call(m).Units == 2; }));
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Fehler beim Schreiben der Logdatei!"));
    EXPECT_FALSE(call(m).LogEnabled);
    // The failed rewrite must leave the previous step intact: still unit 1 at 10:00:00, not an
    // empty or cut file. The folder check after it also rules out a leftover temporary copy,
    // hidden or not.
    EXPECT_EQ(readAll(dir.filePath("taktomat.ERR")), "10:00:00 00:00:00 C V   1   0,12\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("ERR"),
              QStringList{"taktomat.ERR"});

    // Ending the form and starting a new one on the same folder runs the recovery on what the
    // failed step left.
    main.reset();
    start();
    EXPECT_EQ(readAll(dir.filePath("taktomat.LOG")),
              kHeader + opening + "10:00:00 00:00:00 C V   1   0,12\r\n");
}

TEST_F(FrmMainTest, FailedRecoveryKeepsTheInterimFile)
{
    // The log file cannot be appended to: it is a folder, so creation fails first;
    // instead make the append fail with a log that is read-only to everyone by
    // being a dangling link.
    QDir(dir.path()).mkdir("ziel");
    // The link's target lies in a folder that does not exist, so opening the log through the link
    // cannot create it either.
    ASSERT_TRUE(QFile::link(dir.filePath("ziel/fehlt/x.LOG"), dir.filePath("taktomat.LOG")));
    writeFile(dir.filePath("taktomat.ERR"), "10:04:30 00:04:30 C V   4   0,48\r\n");
    TFrmMain& m = start();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_FALSE(call(m).LogEnabled);
    EXPECT_TRUE(QFile::exists(dir.filePath("taktomat.ERR"))) << "its line is the only copy";
}

TEST_F(FrmMainTest, TheLogViewerOpensFramedOnTheActiveLog)
{
    TFrmMain& m = start();
    // These three settings are made before the viewer opens and must show up in it: the row
    // height, the used amount and the enabled field.
    FrmMainTestAccess::options(m).gridHeight = "25";
    call(m).CityPlusUsed = 10;
    action(m, "MnuCityPlus")->setChecked(true);
    // Filled in while the viewer is open, because the form puts the window flag and tray menu back
    // afterwards. onTop starts as true and rowHeight as 0, so those checks fail if the hook never
    // ran.
    struct Seen
    {
        QString title;
        bool onTop = true;
        QMenu* trayMenu = nullptr;
        int rowHeight = 0;
        QString cityPlusUsed;
        bool cityPlusEnabled = false;
        bool deleteEnabled = false;
    } seen;
    dialogs.onExec = [&](QDialog& d) {
        d.show();
        seen.title = d.windowTitle();
        seen.onTop = m.windowFlags() & Qt::WindowStaysOnTopHint;
        seen.trayMenu = trayIcon(m)->popupMenu();
        seen.rowHeight = d.findChild<QTableView*>("GridLog")->verticalHeader()->defaultSectionSize();
        seen.cityPlusUsed = d.findChild<QLineEdit*>("EdtCPVerbraucht")->text();
        seen.cityPlusEnabled = d.findChild<QLineEdit*>("EdtCPVerbraucht")->isEnabled();
        seen.deleteEnabled = d.findChild<QPushButton*>("BtnLoesch")->isEnabled();
        return int(QDialog::Accepted);
    };
    action(m, "MnuLogDatei")->trigger();
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"FrmLog"});
    EXPECT_EQ(seen.title, "Logdatei anzeigen / taktomat.LOG");
    EXPECT_FALSE(seen.onTop);
    EXPECT_EQ(seen.trayMenu, nullptr);
    EXPECT_EQ(seen.rowHeight, 25);
    EXPECT_EQ(seen.cityPlusUsed, "10");
    EXPECT_TRUE(seen.cityPlusEnabled);
    EXPECT_TRUE(seen.deleteEnabled);
    // Afterwards: on top again, the tray menu back, the viewer's size in the settings file.
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(trayIcon(m)->popupMenu(), menu(m, "MnuPopUp"));
    // The default of 0 is returned if the key is missing, so a value above it proves that the
    // width was saved.
    EXPECT_GT(IniFile(m.iniFileName()).readInt("Fenster", "Log_Width", 0), 0);

    // During a call entries cannot be deleted.
    startManualCall();
    // The same hook runs a second time and overwrites seen. deleteEnabled was true after the first
    // run, so false can only come from this one.
    action(m, "MnuLogDatei")->trigger();
    EXPECT_FALSE(seen.deleteEnabled);
}

TEST_F(FrmMainTest, TheLogViewerStaysClosedWithLoggingOff)
{
    TFrmMain& m = start();
    // With logging off the viewer is refused with a message before a dialog is executed, and the
    // tray menu must still be attached afterwards.
    call(m).LogEnabled = false;
    action(m, "MnuLogDatei")->trigger();
    EXPECT_TRUE(dialogs.executed.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Zugriff nicht möglich!");
    EXPECT_EQ(trayIcon(m)->popupMenu(), menu(m, "MnuPopUp"));
}

} // namespace
