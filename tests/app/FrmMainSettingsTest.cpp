/*
 * Checks how the main window reads its settings file at start, reads it again through
 * LoadSettings(false) as after Cancel, and writes it in SaveSettings() or when it is destroyed.
 * The usual path is putIni(), start(), checks on options, menus and window, then main.reset() for
 * the save and a fresh IniDocument to see what reached the disk. Messages, the count of program
 * ends and the dial-up service are fixture state that outlives a window, so loops that check
 * messages empty the list before they start the next one. A service held in a local variable must
 * outlive the window that uses it.
 */
#include "support/FrmMainFixture.h"

#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "config/IniDocument.h"
#include "config/SettingsTable.h"
#include "log/QStringPrinter.h"
#include "support/ChangedSettings.h"
#include "support/FakeDialUpService.h"
#include "support/FileSizeLimit.h"

using namespace std::string_view_literals;

namespace {

class FrmMainSettingsTest : public FrmMainTest
{
protected:
    QString iniPath(const char* name = "taktomat.INI") const { return dir.filePath(QString::fromUtf8(name)); }

    // Replaces the whole file, including whatever an earlier window saved there. The text goes out
    // byte for byte, without line-end translation, so CR LF and zero bytes reach the reader as
    // written. A failed ASSERT_ leaves this helper alone; the calling test goes on.
    void putIni(std::string_view text, const char* name = "taktomat.INI") const
    {
        QFile f(iniPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text.data(), qint64(text.size())), qint64(text.size()));
    }

    QByteArray iniBytes(const char* name = "taktomat.INI") const
    {
        QFile f(iniPath(name));
        // The marker keeps a file that cannot be opened apart from an empty one, and it shows up
        // readably when a comparison fails.
        if (!f.open(QIODevice::ReadOnly)) return "<no file>";
        return f.readAll();
    }

    // A control of the main window, the options or the tariff overview by its name.
    template <typename T> T* control(const char* name) const
    {
        // This one-argument form hides the control(window, name) form inside the class and always
        // searches the current window. The check is an EXPECT_ because ASSERT_ cannot be used in a
        // function that returns a value.
        T* c = main->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name << " is missing";
        return c;
    }

    // Gives the ticked items in the order of this list. Comparing the result with a one-element
    // list therefore proves two things: the wanted zone is ticked, and none of the other ten is.
    QStringList tickedZones() const
    {
        QStringList ticked;
        for (const char* name : {"MnuCityZone", "MnuRegion50Zone", "MnuRegion200Zone", "MnuWU82", "MnuWU83",
                                 "MnuWU85", "MnuWU91", "MnuWU94", "MnuWU97", "MnuWU98", "MnuTOnline"})
            if (control<QAction>(name)->isChecked()) ticked.append(QString::fromUtf8(name));
        return ticked;
    }

    // A submenu has no tick of its own; the tick sits on the action that stands for it in the
    // parent menu.
    bool serviceTicked() const { return control<QMenu>("MnuService")->menuAction()->isChecked(); }
    bool specialTicked() const { return control<QMenu>("MnuSonder")->menuAction()->isChecked(); }

    void restart(const QStringList& args = {})
    {
        // The old window has to go first, because its destructor writes the file that the new one
        // reads. Pointers and references into the old window are dead after this line.
        main.reset();
        start(at(1999, 3, 16, 10), args);
    }
};

TEST_F(FrmMainSettingsTest, MissingFileGivesTheDefaultsAndTheFirstSaveWritesEveryKey)
{
    TFrmMain& m = start();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(tickedZones(), QStringList{"MnuCityZone"});
    EXPECT_FALSE(serviceTicked());
    EXPECT_FALSE(specialTicked());
    EXPECT_TRUE(m.options().stayOnTop);
    EXPECT_EQ(m.options().soundMode(Signal::Logon), SoundMode::Beep);
    EXPECT_EQ(m.options().warnOnlineTime, "01:00:00");
    EXPECT_EQ(cityPlusQuota(m), 400);
    // With no stored date the day of the start is taken, and the save below writes it as 16.03.99.
    EXPECT_EQ(call(m).CityPlusDate, datetime::encodeDate(1999, 3, 16));
    EXPECT_EQ(m.pos(), QPoint(336, 338)) << "the window stays at its design position";

    // Destroying the window is what saves, so the file must not be loaded before this.
    main.reset();
    const IniDocument doc = IniDocument::load(iniPath());
    ASSERT_EQ(doc.status(), IniDocument::Status::Read);
    // The settings table drives the check, so a setting added there is covered without a change
    // here. Entries without a section and those marked Write::Never are skipped. The default
    // "<fehlt>" tells a missing key from one that is stored empty.
    for (const settings::Setting& s : settings::table()) {
        if (s.section && s.write != settings::Write::Never) {
            EXPECT_NE(doc.readString(s.section, s.key, "<fehlt>"), "<fehlt>") << s.key;
        }
    }
    EXPECT_EQ(doc.readString("Konfiguration", "Ver", ""), "700");
    EXPECT_EQ(doc.readString("CityPlus", "Datum", ""), "16.03.99");
    EXPECT_EQ(doc.readString("Konfiguration", "Zone", ""), "City");
    EXPECT_TRUE(doc.readSection("History").isEmpty()) << "the name query's section is not the save's";
    EXPECT_EQ(doc.readString("Fenster", "Log_Width", "<fehlt>"), "<fehlt>");
}

TEST_F(FrmMainSettingsTest, EverySettingSurvivesARestart)
{
    const Options changed = changedOptions(QDate(1999, 3, 16));
    TFrmMain& m = start();
    Options& o = FrmMainTestAccess::options(m);
    // Replaces the options directly, without the dialog. Position, used units, zone and chart mode
    // are set again below at the objects that hold them while the program runs.
    o = changed;
    // What the window and its menus hold, the save takes from there.
    m.move(changed.windowLeft, changed.windowTop);
    call(m).CityPlusUsed = changed.cityPlusUsed;
    m.MnuCityZoneClick(action(m, zoneItemNames[tzCity]));
    m.MnuCityZoneClick(action(m, zoneItemNames[changed.zone]));
    m.tariffOverview().setDarstellung(changed.chartMode);
    m.MnuTarifbersichtClick();

    restart();
    // From here on the checks go through main, since m and o refer to the destroyed window.
    // Comparing the whole of Options also covers fields that have no check of their own below.
    EXPECT_EQ(main->options(), changed);
    EXPECT_TRUE(specialTicked());
    for (const char* item : {"MnuCityWeekend", "MnuCityPlus", "MnuBuendelung"})
        EXPECT_TRUE(control<QAction>(item)->isChecked()) << item;
    EXPECT_EQ(tickedZones(), QStringList{"MnuWU91"});
    EXPECT_TRUE(serviceTicked());
    EXPECT_EQ(main->tariffOverview().darstellung(), changed.chartMode);
    EXPECT_EQ(call(*main).CityPlusUsed, changed.cityPlusUsed);
    EXPECT_EQ(main->pos(), QPoint(changed.windowLeft, changed.windowTop));
    // The defaults give 400, so 800 shows that the changed settings reach the calculation and not
    // just the stored fields.
    EXPECT_EQ(cityPlusQuota(*main), 800);
    // What the settings drive is in effect: started hidden, not on top, narrow.
    EXPECT_TRUE(main->startsHidden());
    EXPECT_FALSE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(main->width(), 173);
    EXPECT_TRUE(dialogs.messages.empty());

    // The options dialog shows them when it opens.
    TFrmOptions& d = main->optionsDialog();
    // Runs in place of the modal loop, while the dialog counts as open; the returned value is the
    // dialog's result, here Cancel. The checks inside run when the menu click below reaches the
    // dialog.
    dialogs.onExec = [&](QDialog&) {
        // The dialog's controls do not exist until it has been built, and the checks below
        // dereference them.
        d.ensureBuilt();
        EXPECT_FALSE(d.RadTitleLong->isEnabled()) << "the title display is off";
        EXPECT_TRUE(d.RadTitleLong->isChecked());
        EXPECT_TRUE(d.RadISDN->isChecked());
        EXPECT_EQ(d.EdtSoundTime->text(), changed.warnAmount);
        EXPECT_EQ(d.CbxSound[0]->currentIndex(), int(SoundMode::File));
        EXPECT_TRUE(d.EdtSoundFile[0]->isEnabled());
        EXPECT_EQ(d.options(), main->options());
        return int(QDialog::Rejected);
    };
    main->MnuKonfigurierenClick();
}

TEST_F(FrmMainSettingsTest, TheReactionsRunAfterEveryReadChangedOrNot)
{
    FakeDialUpService service;
    service.phoneBook = QStringList{"T-Online"};
    // Has to be set before start(), and with an entry in the phone book: without entries to list,
    // the stored Automatik=1 would not be read.
    dialUp = &service;
    TFrmMain& m = start();
    // States the reactions put right; the stored values are those the window has.
    QAction* connectItem = action(m, "ConnectMenuItem");
    ASSERT_NE(connectItem, nullptr);
    // Switched off behind the window's back. A read that acted just on changed values would leave
    // the item off, as Automatik already has the stored value.
    connectItem->setEnabled(false);
    putIni("[Konfiguration]\r\nAutomatik=1\r\n");
    m.LoadSettings(false);
    EXPECT_TRUE(connectItem->isEnabled());
    main.reset(); // before the service goes
}

TEST_F(FrmMainSettingsTest, TheStoredZoneTicksItsMenuItem)
{
    // The last three values end at City. For "city" the test cannot tell a match that ignores case
    // from the fallback; "Region 50", with its blank, and the empty value do fall back.
    const struct
    {
        const char* value;
        const char* item;
        bool service;
    } cases[] = {
        {"Region50", "MnuRegion50Zone", false},
        {"Region200", "MnuRegion200Zone", false},
        {"01908", "MnuWU98", true},
        {"01901/2/3/5", "MnuWU91", true},
        {"01910", "MnuTOnline", true},
        {"city", "MnuCityZone", false},
        {"Region 50", "MnuCityZone", false},
        {"", "MnuCityZone", false},
    };
    for (const auto& c : cases) {
        putIni("[Konfiguration]\r\nZone=" + std::string(c.value) + "\r\n");
        start();
        EXPECT_EQ(tickedZones(), QStringList{c.item}) << c.value;
        EXPECT_EQ(serviceTicked(), c.service) << c.value;
        main.reset();
        // A known zone is written back as it was read, while a value that fell back is replaced:
        // "Region 50" in the file becomes "City" after one run.
        const QString expected = QString::fromUtf8(c.item) == "MnuCityZone" ? "City" : c.value;
        EXPECT_EQ(IniDocument::load(iniPath()).readString("Konfiguration", "Zone", ""), expected) << c.value;
    }
}

TEST_F(FrmMainSettingsTest, ASpecialTariffTicksTheirSubmenu)
{
    // One key alone must be enough to tick the submenu, so every pass writes a file with just that
    // key.
    for (const char* key : {"CityWeekend", "Buendelung"}) {
        putIni("[Konfiguration]\r\n" + std::string(key) + "=1\r\n");
        start();
        EXPECT_TRUE(specialTicked()) << key;
        main.reset();
    }
    // This key has a section of its own and so does not fit the loop. Writing the file anew also
    // removes the Buendelung=1 that the last window saved.
    putIni("[CityPlus]\r\nCityPlus=1\r\n");
    start();
    EXPECT_TRUE(control<QAction>("MnuCityPlus")->isChecked());
    EXPECT_TRUE(specialTicked());
}

TEST_F(FrmMainSettingsTest, ASettingsFileThatCannotBeReadEndsTheProgramAndIsKept)
{
    // The four cases concern the date and the units of the CityPlus section. April has 30 days, so
    // 31.04.99 is well formed but no date. An empty Einheiten= is an error, whereas a file without
    // the key gives the default.
    const struct
    {
        const char* what;
        std::string_view file;
    } cases[] = {
        {"no date", "[CityPlus]\r\nDatum=gestern\r\nVerbraucht=5\r\n"sv},
        {"no such date", "[CityPlus]\r\nDatum=31.04.99\r\n"sv},
        {"units no number", "[CityPlus]\r\nEinheiten=viele\r\n"sv},
        {"units empty", "[CityPlus]\r\nEinheiten=\r\n"sv},
    };
    for (const auto& c : cases) {
        putIni(c.file);
        dialogs.messages.clear();
        // start() does the reading, so the counter and the message list have to be reset before it
        // for the counts below to belong to this case.
        programEnds = 0;
        start();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Lesen der Inidatei!") << c.what;
        EXPECT_EQ(programEnds, 1) << c.what;
        main.reset();
        // The window has been destroyed by now, which otherwise saves. After a failed read it must
        // leave the file as it was, or defaults would replace the user's settings.
        EXPECT_EQ(iniBytes(), QByteArray(c.file.data(), qsizetype(c.file.size()))) << c.what;
    }

    // A folder where the file should be cannot be read, root or not.
    QFile::remove(iniPath());
    // mkdir() fails on a path that exists, which is why the file of the last case was removed
    // first.
    ASSERT_TRUE(QDir().mkdir(iniPath()));
    dialogs.messages.clear();
    programEnds = 0;
    start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Lesen der Inidatei!");
    EXPECT_EQ(programEnds, 1);
}

TEST_F(FrmMainSettingsTest, TheReadAfterCancelEndsTheProgramToo)
{
    TFrmMain& m = start();
    // Einheiten is the value that fails here. The next test has the same bad Datum with no
    // Einheiten beside it and gets no message, because this kind of read leaves the date alone.
    putIni("[CityPlus]\r\nEinheiten=x\r\nDatum=kein Datum\r\n");
    m.LoadSettings(false);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Lesen der Inidatei!");
    EXPECT_EQ(programEnds, 1);
}

TEST_F(FrmMainSettingsTest, TheReadAfterCancelLeavesWindowMenusAndCountAlone)
{
    TFrmMain& m = start();
    m.MnuCityZoneClick(action(m, "MnuWU82"));
    call(m).CityPlusUsed = 9;
    m.move(50, 60);
    m.PnlMainDblClick(); // the start/stop button goes
    FrmMainTestAccess::options(m).soundFiles[0] = "/tmp/geändert.wav";
    // Sound is a plain option and is taken over. Position, zone, chart mode, used units and date
    // belong to the running program, so this read must pass them by, even the date that is none.
    // Keys missing from the file, such as the one for the hidden button, go back to their
    // defaults.
    putIni("[Fenster]\r\nXPos=1\r\nYPos=2\r\n[Konfiguration]\r\nZone=01910\r\nDarstArt=2\r\nSound=/a.wav\r\n"
           "[CityPlus]\r\nVerbraucht=300\r\nDatum=kein Datum\r\n");
    m.LoadSettings(false);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(tickedZones(), QStringList{"MnuWU82"});
    EXPECT_EQ(call(m).CityPlusUsed, 9);
    EXPECT_EQ(m.pos(), QPoint(50, 60));
    // The file asks for 2, so 0 means the chart kept the mode it started with.
    EXPECT_EQ(m.tariffOverview().darstellung(), 0);
    EXPECT_EQ(m.options().soundFile(Signal::UnitEnd), "/a.wav");
    // The stored value differs, so the start/stop button is there again.
    EXPECT_FALSE(m.options().hideStartStop);
    EXPECT_EQ(m.width(), 202);
    EXPECT_FALSE(startStopButton(m)->isHidden());
}

TEST_F(FrmMainSettingsTest, ARefusedWriteStopsTheSaveAndTheProgramGoesOn)
{
    const QByteArray old = "[Konfiguration]\r\nZone=01803\r\nSound=/alt.wav\r\n";
    putIni(std::string_view(old.constData(), size_t(old.size())));
    TFrmMain& m = start();
    // The save now needs more than 300 bytes for this value alone, while the old file has 45, so
    // it cannot fit under the limit set below.
    FrmMainTestAccess::options(m).soundFiles[0] = QString(300, u'x');
    {
        // A full disk.
        FileSizeLimit limit(rlim_t(old.size()));
        ASSERT_TRUE(limit.active());
        m.SaveSettings();
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Schreiben der Inidatei!");
    EXPECT_EQ(iniBytes(), old) << "half a save reached the file";
    // The pattern and the Hidden flag would also find a temporary file left beside the real one,
    // with or without a leading dot.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.INI*"}, QDir::Files | QDir::Hidden),
              QStringList{"taktomat.INI"});
    // A failed write is reported and the timer keeps running, unlike a failed read at start, which
    // ends the program.
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(timer(m, "Timer1")->isActive());

    // A read-only file (permissions stop everyone but root).
    if (::geteuid() == 0) return;
    dialogs.messages.clear();
    ASSERT_EQ(::chmod(QFile::encodeName(iniPath()).constData(), 0444), 0);
    m.SaveSettings();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Schreiben der Inidatei!");
    EXPECT_EQ(iniBytes(), old);
}

TEST_F(FrmMainSettingsTest, ASettingsFileNamedOnTheCommandLineLeavesTheDefaultFileAlone)
{
    const std::string_view defaultFile =
        "[History]\r\n0=Provider\r\n\r\n[Konfiguration]\r\nZone=Region50\r\n"sv;
    putIni(defaultFile);
    putIni("[Konfiguration]\r\nZone=01803\r\n", "cfg.INI");
    // The argument says cfg.txt but the file used is cfg.INI: the extension given is replaced, and
    // the name is taken in the test's directory.
    start(at(1999, 3, 16, 10), {"/I:cfg.txt"});
    EXPECT_EQ(tickedZones(), QStringList{"MnuWU83"});
    main.reset();
    // Compared byte for byte, so even the version key that a save adds would be noticed.
    EXPECT_EQ(iniBytes(), QByteArray(defaultFile.data(), qsizetype(defaultFile.size())));
    const IniDocument cfg = IniDocument::load(iniPath("cfg.INI"));
    EXPECT_EQ(cfg.readString("Konfiguration", "Ver", ""), "700");
    EXPECT_EQ(cfg.readString("Konfiguration", "Zone", ""), "01803");
}

// The options dialog is built only when it is first shown, so the start-up
// lays out no text of a window nobody sees yet.
TEST_F(FrmMainSettingsTest, StartUpLeavesTheOptionsDialogUnbuilt)
{
    putIni("[Konfiguration]\r\nWarnZeit=20\r\n[CityPlus]\r\nStartTag=12\r\n");
    TFrmMain& m = start();
    m.show();
    EXPECT_FALSE(m.optionsDialog().built());
    // Dialogs are found below the main window too, so one line edit anywhere would mean that some
    // dialog was built early.
    EXPECT_TRUE(m.findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(m.options().warnSeconds, "20");

    TFrmOptions& d = m.optionsDialog();
    dialogs.onExec = [&](QDialog&) {
        // There is no ensureBuilt() here on purpose of the check: by the time the dialog shows,
        // its edits must exist and hold the values read at start.
        d.show();
        EXPECT_EQ(d.EdtCPTag->text(), "12");
        EXPECT_EQ(d.EdtWarnZeit->text(), "20");
        d.hide();
        return int(QDialog::Rejected);
    };
    m.MnuKonfigurierenClick();
    EXPECT_TRUE(d.built());
}

TEST_F(FrmMainSettingsTest, MinimiertStartsAsATrayIconOnly)
{
    putIni("[Konfiguration]\r\nMinimiert=1\r\n");
    TFrmMain& m = start();
    EXPECT_TRUE(m.startsHidden());
    EXPECT_TRUE(m.mainHidden());
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(action(m, "MnuMinimieren")->text(), "&Wiederherstellen");
    EXPECT_TRUE(tray.shown) << "the tray icon is all there is";

    // The window saves as it goes, so it has to be gone before the new file is written; otherwise
    // its save would land on top of that text.
    main.reset();
    putIni("[Konfiguration]\r\nMinimiert=0\r\n");
    start();
    EXPECT_FALSE(main->startsHidden());
    EXPECT_FALSE(main->mainHidden());
}

TEST_F(FrmMainSettingsTest, ProfilesOfTheDialUpEntriesAreReadAndWrittenSectionBySection)
{
    FakeDialUpService service;
    service.phoneBook = QStringList{"T-Online", "Konfiguration", "Arcor"};
    dialUp = &service;
    // One section per phone book entry, with numbered keys. The entry called Konfiguration is kept
    // under "~Konfiguration", because the plain name is the program's own section. Arcor has no
    // section, and [Alt] belongs to no entry.
    putIni(
        "[T-Online]\r\n0=kennung\r\n1=x7\r\n2=3\r\n3=10\r\n4=t.LOG\r\n5=/bin/"
        "a\r\n6=1\r\n7=0\r\n8=1\r\n9=0\r\n"
        "10=~\r\n11=/bin/weg\r\n\r\n[Konfiguration]\r\nZone=Region50\r\n\r\n[~Konfiguration]\r\n0=~\r\n\r\n"
        "[Alt]\r\n0=bleibt\r\n");
    TFrmMain& m = start();
    const std::vector<ConnectionEntry>& entries = m.options().connections;
    ASSERT_EQ(entries.size(), 3u);
    // The file's form of a profile; without a keyring the password is scrambled.
    const auto values = [&](int i) {
        const TConnectionProfile& p = m.options().connections[size_t(i)].profile;
        // The password goes through the same key in both helpers, fromValues() undoing what is
        // applied here, so the stored "x7" comes back as "x7".
        return p.toValues(profile::scramblePassword(p.Password, profile::DefaultScrambleKey));
    };
    const auto setValues = [&](int i, const QStringList& v) {
        FrmMainTestAccess::options(m).connections[size_t(i)].profile =
            TConnectionProfile::fromValues(v, profile::DefaultScrambleKey);
    };
    // The file has keys 0 to 11 for this entry, but ten values come back: keys 10 and 11 are not
    // part of a profile and are dropped.
    const QStringList stored = {"kennung", "x7", "3", "10", "t.LOG", "/bin/a", "1", "0", "1", "0"};
    EXPECT_EQ(values(0), stored);
    // Just the user name was stored for this entry. The rest are the defaults that the entry
    // without a section shows on the next line.
    EXPECT_EQ(values(1), (QStringList{"~", "", "0", "0", "(Kontextmenü)"}));
    EXPECT_EQ(values(2), (QStringList{"", "", "0", "0", "(Kontextmenü)"}));
    // The lookup ignores case: the entry is spelled "T-Online".
    EXPECT_EQ(m.findProfile("t-online")->UserId, "kennung");
    EXPECT_EQ(tickedZones(), QStringList{"MnuRegion50Zone"}) << "the entry's section is not the program's";

    // Cancel puts an edited profile back.
    setValues(0, {"anders", "", "0", "0", "(Kontextmenü)"});
    m.LoadSettings(false);
    EXPECT_EQ(values(0), stored);

    setValues(0, {"neu", "", "0", "0", "(Kontextmenü)"});
    m.SaveSettings();
    const IniDocument doc = IniDocument::load(iniPath());
    // The section held keys 0 to 11 before the save and holds 0 to 4 now, so it is erased and
    // rewritten. Merging would have left the old keys 5 to 11 behind.
    EXPECT_EQ(doc.readSection("T-Online"), (QStringList{"0=neu", "1=", "2=0", "3=0", "4=(Kontextmenü)"}));
    EXPECT_EQ(doc.readSection("~Konfiguration"), (QStringList{"0=~", "1=", "2=0", "3=0", "4=(Kontextmenü)"}));
    EXPECT_EQ(doc.readString("Konfiguration", "Zone", ""), "Region50")
        << "the program's own section is intact";
    EXPECT_EQ(doc.readString("Konfiguration", "0", "<fehlt>"), "<fehlt>");
    EXPECT_EQ(doc.readSection("Alt"), QStringList{"0=bleibt"}) << "a section of no entry is not erased";
    main.reset(); // before the service goes
}

TEST_F(FrmMainSettingsTest, MonitoringStoredOnIsOnlyReadWhileEntriesCanBeListed)
{
    putIni("[Konfiguration]\r\nAutomatik=1\r\n");
    start(); // no dial-up networking at all
    EXPECT_FALSE(main->options().monitorConnections);
    TFrmOptions& d = main->optionsDialog();
    dialogs.onExec = [&](QDialog&) {
        d.ensureBuilt();
        EXPECT_FALSE(d.ChkAutomatik->isChecked());
        EXPECT_FALSE(d.ChkAutomatik->isEnabled());
        return int(QDialog::Rejected);
    };
    main->MnuKonfigurierenClick();
    EXPECT_FALSE(main->options().monitorConnections) << "Cancel does not read it either";
    main.reset();
    // The option was off during the run, and the save writes what is in effect, so one run without
    // dial-up networking turns the stored 1 into 0.
    EXPECT_EQ(IniDocument::load(iniPath()).readString("Konfiguration", "Automatik", ""), "0");

    FakeDialUpService service;
    service.phoneBook = QStringList{"T-Online"};
    dialUp = &service;
    // With entries to list, both stored values are taken as they are. The window is destroyed in
    // every pass and so never outlives the local service.
    for (const char* stored : {"0", "1"}) {
        putIni("[Konfiguration]\r\nAutomatik=" + std::string(stored) + "\r\n");
        start();
        EXPECT_EQ(main->options().monitorConnections, std::string(stored) == "1") << stored;
        main.reset();
    }
}

// Damaged files read what they can and give the defaults for the rest.
TEST_F(FrmMainSettingsTest, DamagedFilesGiveDefaultsAndNeverCrash)
{
    // The zone stands after the long line, so reading 01805 shows that the reader finds the next
    // line again.
    const std::string longLine =
        "[Konfiguration]\r\nSound=" + std::string(100000, 'x') + "\r\nZone=01805\r\n";
    // A header without its bracket opens no section, so the Zone below it is lost. Section names
    // ignore case, so [konfiguration] repeats the first section and its Sound=/2 loses to /1. The
    // bytes E4 and FC are read as ä and ü.
    const struct
    {
        const char* what;
        // A std::string because the first case begins with a zero byte; its length of 16 is given,
        // as a C string would end at once.
        std::string file;
        const char* zone;  // ticked item
        const char* sound; // EdtSound, nullptr: not checked
    } cases[] = {
        {"binary junk", std::string("\x00\xff\xfe[\x01\x80=\x00\r\n\x9d\x81]\n=\r", 16), "MnuCityZone", ""},
        {"a line of 100000 characters", longLine, "MnuWU85", nullptr},
        {"a value of the wrong type",
         "[Konfiguration]\r\nImmerVorne=ja\r\nSignal=neun\r\nZone=01802\r\n[Fenster]\r\nXPos=links\r\n",
         "MnuWU82", ""},
        {"a header without ']'", "[Konfiguration\r\nZone=01802\r\n[Konfiguration]\r\nSound=/b.wav\r\n",
         "MnuCityZone", "/b.wav"},
        {"keys repeated: the first counts",
         "[Konfiguration]\r\nZone=01803\r\nZone=01802\r\nSound=/1\r\n"
         "[konfiguration]\r\nSound=/2\r\n",
         "MnuWU83", "/1"},
        {"windows-1252 umlauts", "[Konfiguration]\r\nSound=C:\\Kl\xe4nge\\T\xfcr.wav\r\n", "MnuCityZone",
         "C:\\Klänge\\Tür.wav"},
    };
    for (const auto& c : cases) {
        putIni(c.file);
        dialogs.messages.clear();
        start();
        // A wrong value here falls back without a word, in contrast to the date and units of
        // CityPlus, which end the program.
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;
        EXPECT_EQ(programEnds, 0) << c.what;
        EXPECT_EQ(tickedZones(), QStringList{c.zone}) << c.what;
        if (c.sound) {
            EXPECT_EQ(main->options().soundFile(Signal::UnitEnd), QString::fromUtf8(c.sound)) << c.what;
        }
        // For the file with values of the wrong type these three checks cover one key each:
        // Signal=neun gives Beep, ImmerVorne=ja stays on top and XPos=links gives 336.
        EXPECT_EQ(main->options().soundMode(Signal::UnitEnd), SoundMode::Beep) << c.what;
        EXPECT_TRUE(main->options().stayOnTop) << c.what;
        EXPECT_EQ(main->pos(), QPoint(336, 338)) << c.what;
        main.reset();
        EXPECT_EQ(IniDocument::load(iniPath()).readString("Konfiguration", "Ver", ""), "700") << c.what;
    }
}

} // namespace
