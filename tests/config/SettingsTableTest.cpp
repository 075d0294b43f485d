/*
 * Tests how the settings functions move program options between an Options value and an INI
 * document. Most tests build a document from literal text, load it with a fixed date, and compare
 * the resulting options, the key that failed or the bytes a save produces. Others record which
 * reactions a load would run and in which order. Connection profiles, the log viewer's geometry
 * and the history have tests of their own, because they are stored by rules of their own. At the
 * end a loop damages a valid file at random and checks that a load either gives usable values or
 * names the key that stopped it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "config/IniFile.h"
#include "config/SettingsTable.h"
#include "log/QStringPrinter.h"
#include "platform/Formats.h"
#include "support/ChangedSettings.h"

using namespace std::string_view_literals;

namespace {

using settings::Reaction;
using settings::Setting;

// Goes through a real file because IniDocument::load takes a path. The folder is deleted on
// return, so the document has to carry its content with it.
IniDocument documentOf(std::string_view text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.INI");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(text.data(), qint64(text.size()));
    // Closing flushes the buffered text; without it the load on the next line could see an empty
    // file.
    f.close();
    return IniDocument::load(path);
}

// Returns a readable marker when saving or reopening fails, so the comparison in the test fails
// with the reason in its output.
QByteArray savedBytes(IniDocument& doc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.INI");
    if (!doc.save(path)) return "<not saved>";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return f.readAll();
}

// Sends a document through its written form, so a test sees what the next start would read and not
// what is still in memory. The temporary string behind the view lives until documentOf has
// returned.
IniDocument reloaded(IniDocument& doc)
{
    return documentOf(savedBytes(doc).toStdString());
}

// A fixed day keeps the date a save writes, and the century chosen for two-digit years,
// independent of the clock.
const QDate kToday(1999, 3, 16);

// The members are, in order, whether this is a full load, today's date, and whether monitoring can
// be switched. With the last one false the stored Automatik value is not taken over.
const settings::LoadInput kFull{true, kToday, true};
const settings::LoadInput kPartial{false, kToday, true};

// A load fills profiles for the connections named in the current options, so a test that expects
// profiles has to pass their names in this way.
Options withEntries(std::vector<ConnectionEntry> entries)
{
    Options o;
    o.connections = std::move(entries);
    return o;
}

// The profile is a default one; anything else found in it after a load came from the document.
ConnectionEntry entry(const char* name)
{
    return {QString::fromUtf8(name), TConnectionProfile()};
}

// The reactions a load runs, in their order.
std::vector<Reaction> reactionsOf(const Options& before, const Options& after, bool full)
{
    std::vector<Reaction> r;
    // The callback only records, so the order can be checked without a window.
    settings::react(before, after, full, [&](const Setting& s) { r.push_back(s.reaction); });
    return r;
}

TEST(SettingsTable, MissingFileGivesEveryDefaultAndKeepsTheWindowWhereItIs)
{
    Options current;
    // The window position has no fixed default: without a stored one the current value stays.
    // These two numbers differ from a fresh Options value, which makes that visible.
    current.windowLeft = 336;
    current.windowTop = 338;
    const settings::LoadResult r = settings::load(IniDocument(), current, kFull);
    // Fatal, because the next step dereferences the optional.
    ASSERT_TRUE(r.options);
    Options expected = current;
    // With no stored date the load takes today's; every other member is expected to equal what
    // current already holds.
    expected.cityPlusDate = kToday;
    EXPECT_EQ(*r.options, expected);
}

// The same options are passed as before and after, so the reactions listed here run even though
// nothing has changed.
TEST(SettingsTable, ReactionsRunInTheStepsOfStartUp)
{
    const Options o;
    using R = Reaction;
    const std::vector<Reaction> full = {R::WindowPosition, R::SpecialTariffs, R::Zone,       R::ChartMode,
                                        R::StayOnTop,      R::WindowDisplay,  R::Monitoring, R::SoundMode,
                                        R::SoundMode,      R::SoundMode,      R::SoundMode,  R::SoundMode,
                                        R::HideStartStop,  R::CityPlusQuota,  R::Profiles};
    // A full load runs fifteen reactions. A partial one leaves out the first four and runs the
    // other eleven in the same order.
    EXPECT_EQ(reactionsOf(o, o, true), full);
    // Without Full the window, menus and chart view stay as they are.
    const std::vector<Reaction> partial(full.begin() + 4, full.end());
    EXPECT_EQ(reactionsOf(o, o, false), partial);
    // The signals' reactions in the order of their numbers.
    std::vector<Signal> signalOrder;
    // The five sound reactions look alike in the list above, so their order is checked through the
    // signal each setting belongs to.
    settings::react(o, o, false, [&](const Setting& s) {
        if (s.reaction == R::SoundMode) signalOrder.push_back(settings::signalOf(s));
    });
    EXPECT_EQ(signalOrder, (std::vector<Signal>{Signal::UnitEnd, Signal::Logon, Signal::Amount,
                                                Signal::OnlineTime, Signal::ConnectionEnd}));

    // The redial controls follow only a change, after the CityPlus fields.
    Options redial = o;
    redial.redial = true;
    std::vector<Reaction> changed = partial;
    // end() - 1 is the position of Profiles, which is last, so Redial is expected between
    // CityPlusQuota and Profiles.
    changed.insert(changed.end() - 1, R::Redial);
    EXPECT_EQ(reactionsOf(o, redial, false), changed);
}

// The stored value is 1 and the current one false. If monitoring cannot be switched, the load
// leaves it false; otherwise it becomes true.
TEST(SettingsTable, MonitoringIsReadOnlyWhileSwitchableButAlwaysReactsToTheRead)
{
    Options current;
    current.monitorConnections = false;
    const IniDocument doc = documentOf("[Konfiguration]\r\nAutomatik=1\r\n");
    const settings::LoadResult off = settings::load(doc, current, {false, kToday, false});
    ASSERT_TRUE(off.options);
    EXPECT_FALSE(off.options->monitorConnections);
    EXPECT_TRUE(settings::load(doc, current, kPartial).options->monitorConnections);
    // Both sides hold false here, so the monitoring reaction in the list cannot come from a
    // change.
    const std::vector<Reaction> r = reactionsOf(current, *off.options, false);
    EXPECT_NE(std::find(r.begin(), r.end(), Reaction::Monitoring), r.end());
}

TEST(SettingsTable, EveryKeyRoundTripsThroughTheFile)
{
    // Has to carry kToday as its date, since a save writes today's date and the loaded options are
    // compared as a whole at the end.
    Options before = changedOptions(kToday);
    TConnectionProfile p;
    p.UserId = "kennung";
    p.Password = "geheim";
    p.TariffChoice = 3;
    p.LeadTime = 10;
    p.LogFile = "a";
    p.Programs = {{"/bin/p", 1, 0, true, "-x"}};
    // One entry with a filled profile and one with defaults, to show that each name gets its own
    // values back.
    before.connections = {{"T-Online", p}, entry("Arcor")};

    IniDocument doc;
    settings::save(doc, before, kToday);
    IniDocument back = reloaded(doc);
    // Every key holds a value other than its default, so no row is left out.
    IniDocument defaults;
    // A save of untouched options serves as the reference for what each key looks like at its
    // default.
    settings::save(defaults, Options(), kToday);
    for (const Setting& s : settings::table()) {
        // Rows without a section or not written straight from a member are skipped. So are dates,
        // because a save writes today's date into both documents and they could not differ.
        if (!s.section || s.write != settings::Write::Member || s.type == settings::Type::Date) continue;
        EXPECT_NE(back.readString(s.section, s.key, "<fehlt>"), defaults.readString(s.section, s.key, ""))
            << s.key << " has no round-trip value";
    }

    // Only the names are given. The profiles are defaults, so the equality below depends on
    // reading them from the document.
    Options current = withEntries({entry("T-Online"), entry("Arcor")});
    const settings::LoadResult r = settings::load(back, current, kFull);
    ASSERT_TRUE(r.options);
    EXPECT_EQ(*r.options, before);
}

TEST(SettingsTable, ThePasswordsAreUnscrambledWithTheFilesKeyWhichIsNeverWritten)
{
    // Scrambled with key 7, the number stored as PasswortSchluessel in the document below.
    const QString scrambled = profile::scramblePassword("geheim", 7);
    IniDocument doc = documentOf(("[Konfiguration]\r\nPasswortSchluessel=7\r\n[T-Online]\r\n0=u\r\n1=" +
                                  scrambled.toStdString() + "\r\n")
                                     .c_str());
    const settings::LoadResult r = settings::load(doc, withEntries({entry("T-Online")}), kPartial);
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->passwordKey, 7);
    EXPECT_EQ(r.options->connections[0].profile.Password, "geheim");

    // A new document, because doc already contains the key and would hide whether the save wrote
    // it.
    IniDocument fresh;
    settings::save(fresh, *r.options, kToday);
    EXPECT_EQ(fresh.readString("Konfiguration", "PasswortSchluessel", "<fehlt>"), "<fehlt>");
    EXPECT_EQ(fresh.readString("T-Online", "1", ""), scrambled) << "scrambled with the file's key";
}

// Fixes the complete layout of a first file: the order of sections and keys, a blank line between
// sections, and keys with an empty value written out as "Sound=". There are no connections, so no
// profile section follows.
TEST(SettingsTable, FirstSaveWritesEveryKeyInItsSection)
{
    Options o;
    o.windowLeft = 336;
    o.windowTop = 338;
    o.cityPlusDate = QDate(1998, 1, 1); // the save writes today instead
    IniDocument doc;
    settings::save(doc, o, kToday);
    EXPECT_EQ(savedBytes(doc), "[Fenster]\r\n"
                               "XPos=336\r\n"
                               "YPos=338\r\n"
                               "\r\n"
                               "[Konfiguration]\r\n"
                               "Zone=City\r\n"
                               "CityWeekend=0\r\n"
                               "Buendelung=0\r\n"
                               "ImmerVorne=1\r\n"
                               "Minimiert=0\r\n"
                               "Titelleiste=1\r\n"
                               "TitelformatLang=0\r\n"
                               "Signal=1\r\n"
                               "SignalAnmldg=1\r\n"
                               "SignalZeit=0\r\n"
                               "SignalDM=0\r\n"
                               "SignalAuflegen=0\r\n"
                               "WarnZeit=15\r\n"
                               "WarnZeitMin=05,00\r\n"
                               "WarnZeitDM=01:00:00\r\n"
                               "Sound=\r\n"
                               "SoundAnmldg=\r\n"
                               "SoundZeit=\r\n"
                               "SoundDM=\r\n"
                               "SoundAuflegen=\r\n"
                               "Analyzer=\r\n"
                               "Automatik=1\r\n"
                               "AutoMaxMin=0\r\n"
                               "AutoBeenden=0\r\n"
                               "Ausblenden=0\r\n"
                               "NameManuell=0\r\n"
                               "GridHeight=\r\n"
                               "WahlWdh=0\r\n"
                               "WahlWdhInt=30\r\n"
                               "FehlerZeigen=1\r\n"
                               "Analog=1\r\n"
                               "DarstArt=0\r\n"
                               "Ver=700\r\n"
                               "\r\n"
                               "[CityPlus]\r\n"
                               "CityPlus=0\r\n"
                               "Verbraucht=0\r\n"
                               "Datum=16.03.99\r\n"
                               "StartTag=1\r\n"
                               "Einheiten=400\r\n");
}

// One damaged or borderline file with the outcome of loading it.
struct BadValueCase
{
    const char* what;
    std::string_view file;
    // The date is read only in a full load, so the same bad date can fail in one row and pass in
    // another.
    bool full;
    const char* failedKey; // nullptr: reads fine
};

class SettingsBadValue : public ::testing::TestWithParam<BadValueCase>
{
};

// One bad value refuses the load as a whole: options is empty and failedKey names the key. The
// fallback to a default that other keys get does not apply to these two.
TEST_P(SettingsBadValue, AnUnreadableDateOrUnitCountReadsNothing)
{
    const BadValueCase& c = GetParam();
    const settings::LoadResult r = settings::load(documentOf(c.file), Options(), {c.full, kToday, true});
    // Rows without a failed key end here, since there is no name to compare.
    if (!c.failedKey) {
        EXPECT_TRUE(r.options) << c.what;
        return;
    }
    EXPECT_FALSE(r.options) << c.what;
    EXPECT_EQ(r.failedKey, c.failedKey) << c.what;
}

// "30.02.99" has the right form but is no day of the calendar. A key that is present but empty
// fails, unlike a missing one, which gets its default. "400x" fails because the whole text must be
// a number, while " 400 " passes once its blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadValue,
    ::testing::Values(
        BadValueCase{"no date", "[CityPlus]\r\nDatum=gestern\r\n"sv, true, "Datum"},
        BadValueCase{"no such day", "[CityPlus]\r\nDatum=30.02.99\r\n"sv, true, "Datum"},
        BadValueCase{"empty date", "[CityPlus]\r\nDatum=\r\n"sv, true, "Datum"},
        BadValueCase{"the date is not read without Full", "[CityPlus]\r\nDatum=x\r\n"sv, false, nullptr},
        BadValueCase{"units no number", "[CityPlus]\r\nEinheiten=vierhundert\r\n"sv, false, "Einheiten"},
        BadValueCase{"units empty", "[CityPlus]\r\nEinheiten=\r\n"sv, true, "Einheiten"},
        BadValueCase{"units with a tail", "[CityPlus]\r\nEinheiten=400x\r\n"sv, true, "Einheiten"},
        BadValueCase{"units with blanks are a number", "[CityPlus]\r\nEinheiten= 400 \r\n"sv, true,
                     nullptr}));

// Apart from the date and the unit count, a bad value costs only itself. The fallback is the key's
// own default: Signal=3 becomes Beep and SignalDM=-1 becomes Silent. The window position falls
// back to the current place instead, and a number too large for an int counts as unreadable.
TEST(SettingsTable, OtherDamagedValuesGiveTheirDefaults)
{
    Options current;
    current.windowLeft = 5;
    current.windowTop = 6;
    const settings::LoadResult r = settings::load(
        documentOf(
            "[Konfiguration]\r\nImmerVorne=ja\r\nSignal=3\r\nSignalDM=-1\r\nDarstArt=7\r\nAnalog=2\r\n"
            "Zone=city\r\n[CityPlus]\r\nVerbraucht=12abc\r\n[Fenster]\r\nXPos=links\r\nYPos=99999999999\r\n"),
        current, kFull);
    ASSERT_TRUE(r.options);
    const Options& o = *r.options;
    EXPECT_TRUE(o.stayOnTop);
    EXPECT_EQ(o.soundModes[0], SoundMode::Beep);
    EXPECT_EQ(o.soundModes[3], SoundMode::Silent);
    EXPECT_EQ(o.chartMode, 0);
    EXPECT_TRUE(o.analogLine) << "any non-zero number is true";
    EXPECT_EQ(o.zone, tzCity) << "the comparison is exact";
    EXPECT_EQ(o.cityPlusUsed, 0);
    EXPECT_EQ(o.windowLeft, 5) << "the window keeps its place";
    EXPECT_EQ(o.windowTop, 6);
}

// A value the field could not show, or out of its range, is read as the
// default and written back as the default.
TEST(SettingsTable, ValuesOutOfRangeBecomeAndAreWrittenAsTheirDefaults)
{
    // The amount must have two digits, a comma and two digits: "5,00" is too short, and "12,3/"
    // ends in the character that comes just before '0' in ASCII. StartTag keeps 31 but not 0 or
    // 32, and Einheiten keeps 800 but not 0 or 801. An Einheiten value that is a number but out of
    // range is replaced, whereas one that is no number makes the load fail.
    const struct
    {
        const char* section;
        const char* key;
        const char* stored;
        const char* written;
    } cases[] = {
        {"Konfiguration", "WarnZeitMin", "xyz", "05,00"},
        {"Konfiguration", "WarnZeitMin", "5,00", "05,00"},
        {"Konfiguration", "WarnZeitMin", "12,34", "12,34"},
        {"Konfiguration", "WarnZeitMin", "12,345", "05,00"},
        {"Konfiguration", "WarnZeitMin", "12.34", "05,00"},
        {"Konfiguration", "WarnZeitMin", "1a,34", "05,00"},
        {"Konfiguration", "WarnZeitMin", "12,3/", "05,00"},
        {"Konfiguration", "DarstArt", "-1", "0"},
        {"Konfiguration", "DarstArt", "2", "2"},
        {"Konfiguration", "SignalZeit", "3", "0"},
        {"CityPlus", "StartTag", "0", "1"},
        {"CityPlus", "StartTag", "32", "1"},
        {"CityPlus", "StartTag", "erster", "1"},
        {"CityPlus", "StartTag", "31", "31"},
        {"CityPlus", "Einheiten", "0", "400"},
        {"CityPlus", "Einheiten", "801", "400"},
        {"CityPlus", "Einheiten", "800", "800"},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n";
        IniDocument doc = documentOf(file);
        const settings::LoadResult r = settings::load(doc, Options(), kFull);
        ASSERT_TRUE(r.options) << c.key << "=" << c.stored;
        // Saves into the document that was read, so the bad value has to be overwritten where it
        // stands.
        settings::save(doc, *r.options, kToday);
        EXPECT_EQ(doc.readString(c.section, c.key, ""), c.written) << c.key << "=" << c.stored;
    }

    // What the options dialog hands back is put right the same way: an amount
    // field cleared by the user holds only its comma.
    Options edited;
    edited.warnAmount = ",";
    edited.cityPlusStartDay = "40";
    // No enumerator has this value, so it has to be caught by a range check and cannot be assumed
    // away by the type.
    edited.soundModes[1] = SoundMode(-1);
    const Options o = settings::normalised(edited);
    EXPECT_EQ(o.warnAmount, "05,00");
    EXPECT_EQ(o.cityPlusStartDay, "1");
    EXPECT_EQ(o.soundModes[1], SoundMode::Beep);
    // Normalising must not alter good values, or a save would change settings the user had chosen.
    EXPECT_EQ(settings::normalised(changedOptions(kToday)), changedOptions(kToday)) << "valid values stay";
}

// A two-digit year gets the latest century that does not put the date after today. On 1 January
// 2000 "31.12.99" is in 1999, because 2099 would lie ahead, while "01.01.00" is that very day in
// 2000. A year with four digits is taken as written.
TEST(SettingsTable, TwoDigitYearsOfTheLastSaveLieBeforeToday)
{
    struct Case
    {
        const char* text;
        QDate today;
        QDate expected;
    };
    const Case cases[] = {
        {"15.03.99", QDate(1999, 3, 16), QDate(1999, 3, 15)},
        {"16.03.99", QDate(1999, 3, 16), QDate(1999, 3, 16)},
        {"31.12.99", QDate(2000, 1, 1), QDate(1999, 12, 31)},
        {"01.01.00", QDate(2000, 1, 1), QDate(2000, 1, 1)},
        {"15.03.99", QDate(2026, 12, 24), QDate(1999, 3, 15)},
        {"23.12.26", QDate(2026, 12, 24), QDate(2026, 12, 23)},
        {"1.2.1998", QDate(2026, 12, 24), QDate(1998, 2, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::parseDateText(c.text, c.today), c.expected) << c.text;
    // Day and month are padded to two digits and the year is cut to two.
    EXPECT_EQ(settings::dateText(QDate(1999, 3, 5)), "05.03.99");
}

// --- connection profiles -------------------------------------------------------

struct ProfileCase
{
    const char* what;
    std::string_view file;
    // The values in key order: the five fixed ones first, then one element for each program.
    QStringList expected;
};

class SettingsProfileRead : public ::testing::TestWithParam<ProfileCase>
{
};

// Looks at the raw value list, before it is turned into a profile.
TEST_P(SettingsProfileRead, FiveFixedValuesThenProgramsUpToTheFirstGap)
{
    const ProfileCase& c = GetParam();
    EXPECT_EQ(settings::readProfile(documentOf(c.file), "Provider"), c.expected) << c.what;
}

// Missing fixed keys get "", "", "0", "0" and "(Kontextmenü)". Programs are read from key 5
// upwards until a key is missing or holds "~", so with 10 absent the program at 11 is not seen.
// Within the first five keys "~" is an ordinary value. Keys are compared as text, hence "05" does
// not count as 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsProfileRead,
    ::testing::Values(
        ProfileCase{"no section", "[Konfiguration]\r\n0=x\r\n"sv, {"", "", "0", "0", "(Kontextmenü)"}},
        ProfileCase{"keys 0 to 4 only",
                    "[Provider]\r\n0=u\r\n1=p\r\n2=3\r\n3=20\r\n4=a.LOG\r\n"sv,
                    {"u", "p", "3", "20", "a.LOG"}},
        ProfileCase{"some fixed keys missing",
                    "[Provider]\r\n1=p\r\n3=20\r\n5=/bin/x\r\n"sv,
                    {"", "p", "0", "20", "(Kontextmenü)", "/bin/x"}},
        ProfileCase{"gap at 10 hides 11",
                    "[Provider]\r\n0=u\r\n1=p\r\n2=0\r\n3=0\r\n4=l\r\n5=a\r\n6=b\r\n7=c\r\n8=d\r\n9=e\r\n"
                    "11=zu weit\r\n"sv,
                    {"u", "p", "0", "0", "l", "a", "b", "c", "d", "e"}},
        ProfileCase{"'~' ends the programs",
                    "[Provider]\r\n5=a\r\n6=~\r\n7=c\r\n"sv,
                    {"", "", "0", "0", "(Kontextmenü)", "a"}},
        ProfileCase{"'~' in a fixed value is a value",
                    "[Provider]\r\n0=~\r\n2=~\r\n4=~\r\n5=a\r\n"sv,
                    {"~", "", "~", "0", "~", "a"}},
        ProfileCase{"file order does not matter, the first of two keys counts",
                    "[provider]\r\n6=b\r\n5=a\r\n5=nicht\r\n"sv,
                    {"", "", "0", "0", "(Kontextmenü)", "a", "b"}},
        ProfileCase{"'05' is not key 5", "[Provider]\r\n05=a\r\n"sv, {"", "", "0", "0", "(Kontextmenü)"}}));

TEST(SettingsProfiles, ASaveErasesEachSectionBeforeWritingIt)
{
    // A second section of the name, as a damaged file may hold, goes too.
    IniDocument doc = documentOf("[Provider]\r\n0=alt\r\n1=x\r\n2=0\r\n3=0\r\n4=l\r\n5=a\r\n6=b\r\n7=c\r\n"
                                 "\r\n[Konfiguration]\r\nZone=City\r\n\r\n[PROVIDER]\r\n5=doppelt\r\n"
                                 "[Fremd]\r\n0=bleibt\r\n");
    // The old programs at 5 to 7 and the second section, spelled in capitals, must disappear. Left
    // over, they would be read as programs of the new profile. The section of another name stays.
    settings::writeProfile(doc, "Provider", {"neu", "y", "1", "5", "m"});
    EXPECT_EQ(savedBytes(doc), "[Konfiguration]\r\nZone=City\r\n\r\n[Fremd]\r\n0=bleibt\r\n\r\n"
                               "[Provider]\r\n0=neu\r\n1=y\r\n2=1\r\n3=5\r\n4=m\r\n");
}

// A connection may have the same name as one of the program's own sections. It is then stored
// under the name with a '~' in front, so that erasing and rewriting the profile does not touch
// those settings.
TEST(SettingsProfiles, EntriesNamedLikeTheProgramsSectionsAreKeptApart)
{
    struct Case
    {
        const char* entry;
        const char* section;
    };
    // The comparison ignores case and outer blanks. Names that already begin with '~' get another
    // one: otherwise entries "~Konfiguration" and "Konfiguration" would share a section. "Fenster
    // 2" merely starts like a section name and stays as it is.
    const Case cases[] = {
        {"T-Online", "T-Online"},
        {"Konfiguration", "~Konfiguration"},
        {"konfiguration", "~konfiguration"},
        {" Fenster ", "~Fenster"},
        {"CITYPLUS", "~CITYPLUS"},
        {"History", "~History"},
        {"~Konfiguration", "~~Konfiguration"},
        {"~", "~~"},
        {"Fenster 2", "Fenster 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::profileSection(c.entry), c.section) << c.entry;

    Options o = withEntries({{"Konfiguration", TConnectionProfile::fromValues({"u", "", "0", "0", "l"}, 0)},
                             {"History", TConnectionProfile::fromValues({"h", "", "0", "0", "l"}, 0)}});
    IniDocument doc = documentOf("[History]\r\n0=Erster\r\n");
    settings::save(doc, o, kToday);
    EXPECT_EQ(doc.readString("Konfiguration", "Zone", ""), "City") << "the program's settings are gone";
    // Key 0 belongs to a profile; finding it here would mean that the entry was written into the
    // program's section.
    EXPECT_EQ(doc.readString("Konfiguration", "0", "<fehlt>"), "<fehlt>");
    // The stored history survives although an entry of that name was saved.
    EXPECT_EQ(doc.readSection("History"), QStringList{"0=Erster"});

    // Loading has to apply the same mapping of names as saving did to find both profiles again.
    const settings::LoadResult back =
        settings::load(doc, withEntries({entry("Konfiguration"), entry("History")}), kPartial);
    ASSERT_TRUE(back.options);
    EXPECT_EQ(back.options->connections, o.connections);
}

TEST(SettingsProfiles, NamesDifferingInCaseKeepTheFirstEntrysProfile)
{
    // Both names share one section; lookups by name find the first entry.
    const auto profile = [](const QStringList& v) { return TConnectionProfile::fromValues(v, 0); };
    // The first and third names differ only in case and so mean one section. The third has a
    // default profile, which would wipe the first one's values if it were written after them.
    Options o = withEntries({{"T-Online", profile({"kennung", "", "12", "7", "Privat"})},
                             {"Uni Regio", profile({"u", "", "2", "0", "(Kontextmenü)"})},
                             {"t-online", TConnectionProfile()}});
    IniDocument doc = documentOf(""sv);
    settings::save(doc, o, kToday);
    EXPECT_EQ(doc.readSection("T-Online"), (QStringList{"0=kennung", "1=", "2=12", "3=7", "4=Privat"}));

    const settings::LoadResult back = settings::load(
        doc, withEntries({entry("T-Online"), entry("Uni Regio"), entry("t-online")}), kPartial);
    ASSERT_TRUE(back.options);
    const std::vector<ConnectionEntry>& e = back.options->connections;
    EXPECT_EQ(e[0].profile, o.connections[0].profile);
    EXPECT_EQ(e[1].profile, o.connections[1].profile);
    // The later entry receives the shared section's values and not the defaults it was saved with.
    EXPECT_EQ(e[2].profile, o.connections[0].profile);
    // Compares addresses, which shows which entry the lookup found and not merely that the
    // contents are equal.
    EXPECT_EQ(&o.connection("T-ONLINE")->profile, &o.connections[0].profile);
}

// --- the windows that keep their own keys ----------------------------------------

// Each is written in one save that ends as the single writes of the keys would.
TEST(SettingsOwnKeys, ViewerGeometryAndHistoryEndAsTheirSingleWritesWould)
{
    // Keys in other spellings, an empty history name and a history entry at 7 give the two ways of
    // writing something to disagree about.
    const QByteArray start = "[Fenster]\r\nXPos=3\r\nlog_width=1\r\nLog_Row4=9\r\n\r\n[History]\r\n0=Alt\r\n"
                             "1=\r\n7=Uralt\r\n\r\n[T-Online]\r\n0=u\r\n";
    QTemporaryDir dir;
    const QString single = dir.filePath("single.INI");
    const QString once = dir.filePath("once.INI");
    for (const QString& path : {single, once}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(start);
    }
    LogViewerGeometry g;
    g.width = 640;
    g.height = 480;
    for (int i = 0; i < LogViewerGeometry::ColumnCount; ++i)
        g.columnWidths[size_t(i)] = 20 + i;
    const QStringList names = {"Neu", "Alt", "Uralt"};

    // This file is built up by separate writes and gives the bytes the single save further down
    // must match.
    IniFile ini(single);
    ASSERT_TRUE(ini.writeInt("Fenster", "Log_Width", g.width));
    ASSERT_TRUE(ini.writeInt("Fenster", "Log_Height", g.height));
    for (int i = 0; i < LogViewerGeometry::ColumnCount; ++i)
        ASSERT_TRUE(ini.writeInt("Fenster", QStringLiteral("Log_Row%1").arg(i), g.columnWidths[size_t(i)]));
    // Erased first, so that the old entry 7 does not outlive the shorter list.
    ASSERT_TRUE(ini.eraseSection("History"));
    // Two of the three names, matching the limit of 2 passed to saveHistory below.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ini.writeString("History", QString::number(i), names[i]));

    IniDocument doc = IniDocument::load(once);
    EXPECT_EQ(settings::loadHistory(doc), (QStringList{"Alt", "Uralt"})) << "empty names are skipped";
    // These values are not in the file. They show that missing keys keep what the caller passed
    // in, while stored keys replace it.
    LogViewerGeometry current;
    current.height = 77;
    current.columnWidths[5] = 55;
    const LogViewerGeometry read = settings::loadLogViewerGeometry(doc, current);
    EXPECT_EQ(read.width, 1);
    EXPECT_EQ(read.height, 77) << "a missing key keeps the window's size";
    // Stored as Log_Row4, so the number in the key is the index of the column.
    EXPECT_EQ(read.columnWidths[4], 9);
    EXPECT_EQ(read.columnWidths[5], 55);

    settings::saveLogViewerGeometry(doc, g);
    settings::saveHistory(doc, names, 2);
    ASSERT_TRUE(doc.save(once));
    QFile a(single), b(once);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), a.readAll());
    EXPECT_EQ(settings::loadLogViewerGeometry(IniDocument::load(once), {}), g);
}

} // namespace

// --- damaged files -------------------------------------------------------------

QByteArray mutated(const QByteArray& valid, std::mt19937& rng)
{
    // Bytes the format gives a meaning to, such as brackets, line ends, ';' and '~', and two bytes
    // above ASCII that are not valid UTF-8 on their own. Purely random bytes would seldom hit the
    // parser's special cases.
    static const char kSpecial[] = {'[',  ']', '=', ';', '\r', '\n',   ' ',   '~',
                                    '\0', '0', '1', '.', 'x',  '\xE4', '\xC3'};
    QByteArray b = valid;
    const int edits = std::uniform_int_distribution<int>(1, 20)(rng);
    for (int e = 0; e < edits; ++e) {
        // The upper bound is the size itself, so an insertion can also go at the very end.
        // Removing and overwriting need an existing byte, hence their checks against size().
        const auto pos = std::uniform_int_distribution<qsizetype>(0, b.size())(rng);
        // One time in three any byte at all, otherwise one from the list above.
        const char c = std::uniform_int_distribution<int>(0, 2)(rng) == 0
                           ? char(std::uniform_int_distribution<int>(0, 255)(rng))
                           : kSpecial[std::uniform_int_distribution<size_t>(0, sizeof kSpecial - 1)(rng)];
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
            b.insert(pos, c);
            break;
        case 1:
            if (pos < b.size()) b.remove(pos, std::uniform_int_distribution<int>(1, 8)(rng));
            break;
        case 2:
            if (pos < b.size()) b[pos] = c;
            break;
        default:
            // A line repeated elsewhere: keys and sections twice.
            b.insert(pos, valid.mid(std::uniform_int_distribution<qsizetype>(0, valid.size() - 1)(rng), 30));
            break;
        }
    }
    return b;
}

// Each round damages a fresh copy of one valid file. A failed load must name one of the two keys
// allowed to fail; a successful one must give values that survive a save and another load.
TEST(SettingsLoaderFuzz, DamagedFilesLoadValuesTheFieldsCanHoldOrFailCleanly)
{
    QByteArray valid = "[Fenster]\r\nXPos=100\r\nYPos=20\r\nLog_Width=300\r\n\r\n[Konfiguration]\r\n";
    // Takes the keys from the settings table, so a row added to this section later is covered
    // without a change here.
    for (const Setting& s : settings::table())
        if (s.section && QByteArray(s.section) == "Konfiguration")
            valid += QByteArray(s.key) + '=' + (s.def ? QByteArray(s.def) : "1") + "\r\n";
    valid +=
        "\r\n[CityPlus]\r\nCityPlus=1\r\nVerbraucht=17\r\nDatum=01.02.99\r\nStartTag=1\r\nEinheiten=400\r\n"
        "\r\n[T-Online]\r\n0=u\r\n1=p\r\n2=0\r\n3=0\r\n4=(Kontextmen\xC3\xBC)\r\n5=/bin/x\r\n6=1\r\n"
        "\r\n[History]\r\n0=Erster\r\n";
    // The second entry has the name of a program section, so the mapping to another section is
    // exercised on damaged files too.
    const Options current = withEntries({entry("T-Online"), entry("Konfiguration")});
    // The seed is fixed, so a failing round comes up again on the next run with the same standard
    // library.
    std::mt19937 rng(19981231);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.INI");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mutated(valid, std::ref(rng)));
        f.close();

        IniDocument doc = IniDocument::load(path);
        const settings::LoadResult r = settings::load(doc, current, kFull);
        if (!r.options) {
            ++failures;
            EXPECT_TRUE(r.failedKey == "Datum" || r.failedKey == "Einheiten") << r.failedKey.toStdString();
            continue;
        }
        const Options& o = *r.options;
        // Loaded values must already be in range: normalising them once more may not change
        // anything.
        EXPECT_EQ(settings::normalised(o), o) << "round " << round;
        EXPECT_TRUE(o.cityPlusDate.isValid()) << "round " << round;
        for (const QString& text : o.soundFiles)
            EXPECT_LE(text.size(), IniDocument::MaxValueLength) << "round " << round;

        // What was read, saved into the damaged file, reads back the same.
        settings::save(doc, o, kToday);
        ASSERT_TRUE(doc.save(path)) << "round " << round;
        const settings::LoadResult again = settings::load(IniDocument::load(path), current, kFull);
        ASSERT_TRUE(again.options) << "round " << round;
        Options expected = o;
        expected.cityPlusDate = kToday; // the save writes today
        EXPECT_EQ(*again.options, expected) << "round " << round;
        // Stops at the first bad round, as the expectations above do not end the test and later
        // rounds would bury the message.
        if (HasFailure()) return;
    }
    // Both outcomes are exercised.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 400);
}
