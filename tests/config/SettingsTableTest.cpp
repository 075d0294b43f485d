#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string_view>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "config/SettingsTable.h"
#include "platform/Formats.h"
#include "log/QStringPrinter.h"
#include "support/ChangedSettings.h"

using namespace std::string_view_literals;

namespace {

using settings::Setting;

// Holders as a map from holder name to value, recording what load does to them.
class FakeHolders : public settings::Holders
{
public:
    QVariant value(const Setting& s) const override
    {
        const auto it = values.find(s.holder);
        return it == values.end() ? QVariant() : it->second;
    }
    void setValue(const Setting& s, const QVariant& v) override
    {
        values[s.holder] = v;
        events.push_back(s.holder);
    }
    bool enabled(const Setting& s) const override { return !disabled.contains(s.holder); }
    void react(const Setting& s) override { events.push_back(QStringLiteral("%1()").arg(s.reaction)); }
    int entryCount() const override { return int(entries.size()); }
    QString entryName(int i) const override { return entries[size_t(i)].first; }
    ProfileValues profile(int i) const override { return entries[size_t(i)].second; }
    void setProfile(int i, const ProfileValues& p) override
    {
        entries[size_t(i)].second = p;
        events.push_back(QStringLiteral("profile ") + entries[size_t(i)].first);
    }

    std::map<QString, QVariant> values;
    QSet<QString> disabled;
    std::vector<std::pair<QString, ProfileValues>> entries;
    std::vector<QString> events;
};

IniDocument documentOf(std::string_view text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.INI");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(text.data(), qint64(text.size()));
    f.close();
    return IniDocument::load(path);
}

QByteArray savedBytes(IniDocument& doc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.INI");
    if (!doc.save(path)) return "<not saved>";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return f.readAll();
}

const QDate kToday(1999, 3, 16);

// The stored defaults, written out here rather than taken from the table.
const std::map<QString, QVariant> kDefaults = {
    {"MnuCityWeekend", false},
    {"MnuCityPlus", false},
    {"MnuBuendelung", false},
    {"CityPlusUsed", 0},
    {"CityPlusDate", kToday},
    {"Zone", QStringLiteral("City")},
    {"RadDarstellung", 0},
    {"ChkImmerVorne", true},
    {"ChkMinimiert", false},
    {"ChkWindowDisplay", true},
    {"RadTitleLong", false},
    {"ChkRequestName", false},
    {"EdtWarnZeit", QStringLiteral("15")},
    {"EdtSoundTime", QStringLiteral("05,00")},
    {"EdtSoundDM", QStringLiteral("01:00:00")},
    {"EdtSound", QString()},
    {"EdtSound2", QString()},
    {"EdtSound3", QString()},
    {"EdtSound4", QString()},
    {"EdtSound5", QString()},
    {"EdtAnalyzer", QString()},
    {"ChkAutomatik", true},
    {"CbxSound1", 1},
    {"CbxSound2", 1},
    {"CbxSound3", 0},
    {"CbxSound4", 0},
    {"CbxSound5", 0},
    {"ChkAutoMaxMin", false},
    {"ChkBeenden", false},
    {"ChkAusblenden", false},
    {"EdtGridHeight", QString()},
    {"EdtCPTag", QStringLiteral("1")},
    {"EdtCPEinheiten", QStringLiteral("400")},
    {"ChkRedial", false},
    {"EdtRedial", QStringLiteral("30")},
    {"ChkShowError", true},
    {"RadAnalog", true},
};

TEST(SettingsTable, MissingFileGivesEveryDefaultAndKeepsTheWindowWhereItIs)
{
    FakeHolders h;
    h.values["Left"] = 336;
    h.values["Top"] = 338;
    ASSERT_TRUE(settings::load(IniDocument(), true, kToday, h).ok);
    for (const auto& [holder, def] : kDefaults) {
        ASSERT_TRUE(h.values.contains(holder)) << holder.toStdString();
        EXPECT_EQ(h.values[holder], def) << holder.toStdString();
    }
    EXPECT_EQ(h.values["Left"], 336);
    EXPECT_EQ(h.values["Top"], 338);
    EXPECT_EQ(h.values.size(), kDefaults.size() + 2) << "a holder was set that has no default";
}

TEST(SettingsTable, LoadRunsInTheStepsOfStartUp)
{
    FakeHolders h;
    h.entries = {{"T-Online", {}}, {"Arcor", {}}};
    const QStringList expected = {"Left",
                                  "Top",
                                  "MnuCityWeekend",
                                  "MnuCityPlus",
                                  "MnuBuendelung",
                                  "CityPlusUsed",
                                  "CityPlusDate",
                                  "Zone",
                                  "RadDarstellung",
                                  "ChkImmerVorne",
                                  "ChkMinimiert",
                                  "ChkWindowDisplay",
                                  "ChkWindowDisplayClick()",
                                  "RadTitleLong",
                                  "ChkRequestName",
                                  "EdtWarnZeit",
                                  "EdtSoundTime",
                                  "EdtSoundDM",
                                  "EdtSound",
                                  "EdtSound2",
                                  "EdtSound3",
                                  "EdtSound4",
                                  "EdtSound5",
                                  "EdtAnalyzer",
                                  "ChkAutomatik",
                                  "ChkAutomatikClick()",
                                  "CbxSound1",
                                  "CbxSound1Change()",
                                  "CbxSound2",
                                  "CbxSound2Change()",
                                  "CbxSound3",
                                  "CbxSound3Change()",
                                  "CbxSound4",
                                  "CbxSound4Change()",
                                  "CbxSound5",
                                  "CbxSound5Change()",
                                  "ChkAutoMaxMin",
                                  "ChkBeenden",
                                  "ChkAusblenden",
                                  "EdtGridHeight",
                                  "EdtCPTag",
                                  "EdtCPEinheiten",
                                  "ChkRedial",
                                  "EdtRedial",
                                  "ChkShowError",
                                  "RadAnalog",
                                  "profile T-Online",
                                  "profile Arcor"};
    ASSERT_TRUE(settings::load(documentOf("[Fenster]\r\nXPos=1\r\nYPos=2\r\n"), true, kToday, h).ok);
    EXPECT_EQ(QStringList(h.events.begin(), h.events.end()), expected);

    // Without Full the window, menus, CityPlus count, zone and chart view stay.
    FakeHolders partial;
    ASSERT_TRUE(settings::load(IniDocument(), false, kToday, partial).ok);
    QStringList rest = expected;
    rest.remove(0, 9);
    rest.removeAll("profile T-Online");
    rest.removeAll("profile Arcor");
    EXPECT_EQ(QStringList(partial.events.begin(), partial.events.end()), rest);
}

TEST(SettingsTable, MonitoringIsReadOnlyWhileItsBoxIsEnabledButAlwaysReactsToTheRead)
{
    FakeHolders h;
    h.values["ChkAutomatik"] = false;
    h.disabled.insert("ChkAutomatik");
    ASSERT_TRUE(settings::load(documentOf("[Konfiguration]\r\nAutomatik=1\r\n"), false, kToday, h).ok);
    EXPECT_EQ(h.values["ChkAutomatik"], false);
    EXPECT_NE(std::find(h.events.begin(), h.events.end(), "ChkAutomatikClick()"), h.events.end());
}

const std::map<QString, QVariant> kChanged = changedSettings(kToday);

TEST(SettingsTable, EveryKeyRoundTripsThroughTheFile)
{
    FakeHolders before;
    before.values = kChanged;
    before.entries = {{"T-Online", {"kennung", "x7", "3", "10", "a.LOG", "/bin/p", "1", "0", "1", "0"}},
                      {"Arcor", profile::emptyValues()}};
    // Every row that has a holder has a changed value above.
    for (const Setting& s : settings::table()) {
        if (s.holder && s.type != settings::Type::Profiles) {
            EXPECT_TRUE(kChanged.contains(s.holder)) << s.holder << " has no round-trip value";
        }
    }

    IniDocument doc;
    settings::save(doc, kToday, before);
    const QByteArray bytes = savedBytes(doc);
    QTemporaryDir dir;
    QFile f(dir.filePath("r.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    FakeHolders after;
    after.entries = {{"T-Online", {}}, {"Arcor", {}}};
    ASSERT_TRUE(settings::load(IniDocument::load(f.fileName()), true, kToday, after).ok);
    for (const auto& [holder, v] : kChanged)
        EXPECT_EQ(after.values[holder], v) << holder.toStdString();
    EXPECT_EQ(after.entries, before.entries);
}

TEST(SettingsTable, FirstSaveWritesEveryKeyInItsSection)
{
    FakeHolders h;
    h.values = kDefaults;
    h.values["Left"] = 336;
    h.values["Top"] = 338;
    h.values["CityPlusDate"] = QDate(1998, 1, 1); // the save writes today instead
    IniDocument doc;
    settings::save(doc, kToday, h);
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

TEST(SettingsTable, NoZoneTickedWritesNoZone)
{
    FakeHolders h;
    h.values = kDefaults;
    h.values.erase("Zone");
    IniDocument doc = documentOf("[Konfiguration]\r\nZone=01908\r\n");
    settings::save(doc, kToday, h);
    EXPECT_EQ(doc.readString("Konfiguration", "Zone", ""), "01908");
}

struct BadValueCase
{
    const char* what;
    std::string_view file;
    bool full;
    const char* failedKey; // nullptr: reads fine
};

class SettingsBadValue : public ::testing::TestWithParam<BadValueCase>
{
};

TEST_P(SettingsBadValue, AnUnreadableDateOrUnitCountSetsNothing)
{
    const BadValueCase& c = GetParam();
    FakeHolders h;
    const settings::LoadResult r = settings::load(documentOf(c.file), c.full, kToday, h);
    if (!c.failedKey) {
        EXPECT_TRUE(r.ok) << c.what;
        return;
    }
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.failedKey, c.failedKey) << c.what;
    EXPECT_TRUE(h.events.empty()) << c.what << ": a holder was set before the failure";
}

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

TEST(SettingsTable, OtherDamagedValuesGiveTheirDefaults)
{
    FakeHolders h;
    ASSERT_TRUE(settings::load(documentOf("[Konfiguration]\r\nImmerVorne=ja\r\nSignal=3\r\nSignalDM=-1\r\n"
                                          "DarstArt=7\r\nAnalog=2\r\n[CityPlus]\r\nVerbraucht=12abc\r\n"
                                          "[Fenster]\r\nXPos=links\r\nYPos=99999999999\r\n"),
                               true, kToday, h)
                    .ok);
    EXPECT_EQ(h.values["ChkImmerVorne"], true);
    EXPECT_EQ(h.values["CbxSound1"], 1);
    EXPECT_EQ(h.values["CbxSound4"], 0);
    EXPECT_EQ(h.values["RadDarstellung"], 0);
    EXPECT_EQ(h.values["RadAnalog"], true) << "any non-zero number is true";
    EXPECT_EQ(h.values["CityPlusUsed"], 0);
    EXPECT_FALSE(h.values.contains("Left")) << "the window keeps its place";
    EXPECT_FALSE(h.values.contains("Top"));
}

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
    EXPECT_EQ(settings::dateText(QDate(1999, 3, 5)), "05.03.99");
}

// --- connection profiles -------------------------------------------------------

struct ProfileCase
{
    const char* what;
    std::string_view file;
    QStringList expected;
};

class SettingsProfileRead : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(SettingsProfileRead, FiveFixedValuesThenProgramsUpToTheFirstGap)
{
    const ProfileCase& c = GetParam();
    EXPECT_EQ(settings::readProfile(documentOf(c.file), "Provider"), c.expected) << c.what;
}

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
    settings::writeProfile(doc, "Provider", {"neu", "y", "1", "5", "m"});
    EXPECT_EQ(savedBytes(doc), "[Konfiguration]\r\nZone=City\r\n\r\n[Fremd]\r\n0=bleibt\r\n\r\n"
                               "[Provider]\r\n0=neu\r\n1=y\r\n2=1\r\n3=5\r\n4=m\r\n");
}

TEST(SettingsProfiles, EntriesNamedLikeTheProgramsSectionsAreKeptApart)
{
    struct Case
    {
        const char* entry;
        const char* section;
    };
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

    FakeHolders h;
    h.values = kDefaults;
    h.entries = {{"Konfiguration", {"u", "p", "0", "0", "l"}}, {"History", {"h", "", "0", "0", "l"}}};
    IniDocument doc = documentOf("[History]\r\n0=Erster\r\n");
    settings::save(doc, kToday, h);
    EXPECT_EQ(doc.readString("Konfiguration", "Zone", ""), "City") << "the program's settings are gone";
    EXPECT_EQ(doc.readString("Konfiguration", "0", "<fehlt>"), "<fehlt>");
    EXPECT_EQ(doc.readSection("History"), QStringList{"0=Erster"});

    FakeHolders back;
    back.entries = {{"Konfiguration", {}}, {"History", {}}};
    ASSERT_TRUE(settings::load(doc, false, kToday, back).ok);
    EXPECT_EQ(back.entries, h.entries);
}

TEST(SettingsProfiles, NamesDifferingInCaseKeepTheFirstEntrysProfile)
{
    // Both names share one section; lookups by name find the first entry.
    FakeHolders h;
    h.values = kDefaults;
    h.entries = {{"T-Online", {"kennung", "pw", "12", "7", "Privat"}},
                 {"Uni Regio", {"u", "", "2", "0", "(Kontextmenü)"}},
                 {"t-online", {"", "", "0", "0", "(Kontextmenü)"}}};
    IniDocument doc = documentOf(""sv);
    settings::save(doc, kToday, h);
    EXPECT_EQ(doc.readSection("T-Online"), (QStringList{"0=kennung", "1=pw", "2=12", "3=7", "4=Privat"}));

    FakeHolders back;
    back.entries = {{"T-Online", {}}, {"Uni Regio", {}}, {"t-online", {}}};
    ASSERT_TRUE(settings::load(doc, false, kToday, back).ok);
    EXPECT_EQ(back.entries[0].second, h.entries[0].second);
    EXPECT_EQ(back.entries[1].second, h.entries[1].second);
    EXPECT_EQ(back.entries[2].second, h.entries[0].second);
}

} // namespace

// --- damaged files -------------------------------------------------------------

QByteArray mutated(const QByteArray& valid, std::mt19937& rng)
{
    static const char kSpecial[] = {'[',  ']', '=', ';', '\r', '\n',   ' ',   '~',
                                    '\0', '0', '1', '.', 'x',  '\xE4', '\xC3'};
    QByteArray b = valid;
    const int edits = std::uniform_int_distribution<int>(1, 20)(rng);
    for (int e = 0; e < edits; ++e) {
        const auto pos = std::uniform_int_distribution<qsizetype>(0, b.size())(rng);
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

bool holdsItsType(const Setting& s, const QVariant& v)
{
    switch (s.type) {
    case settings::Type::Bool:
        return v.typeId() == QMetaType::Bool;
    case settings::Type::Int:
        return v.typeId() == QMetaType::Int;
    case settings::Type::Mode:
        return v.typeId() == QMetaType::Int && v.toInt() >= 0 && v.toInt() <= 2;
    case settings::Type::Text:
        return v.typeId() == QMetaType::QString && v.toString().size() <= IniDocument::MaxValueLength;
    case settings::Type::WholeText:
        return v.typeId() == QMetaType::QString && fmt::parseInt(v.toString()).has_value();
    case settings::Type::Date:
        return v.typeId() == QMetaType::QDate && v.toDate().isValid() && v.toDate() <= kToday;
    case settings::Type::Profiles:
        break;
    }
    return false;
}

TEST(SettingsLoaderFuzz, DamagedFilesLoadTypedValuesOrFailCleanly)
{
    QByteArray valid = "[Fenster]\r\nXPos=100\r\nYPos=20\r\nLog_Width=300\r\n\r\n[Konfiguration]\r\n";
    for (const Setting& s : settings::table())
        if (s.section && QByteArray(s.section) == "Konfiguration")
            valid += QByteArray(s.key) + '=' + (s.def ? QByteArray(s.def) : "1") + "\r\n";
    valid +=
        "\r\n[CityPlus]\r\nCityPlus=1\r\nVerbraucht=17\r\nDatum=01.02.99\r\nStartTag=1\r\nEinheiten=400\r\n"
        "\r\n[T-Online]\r\n0=u\r\n1=p\r\n2=0\r\n3=0\r\n4=(Kontextmen\xC3\xBC)\r\n5=/bin/x\r\n6=1\r\n"
        "\r\n[History]\r\n0=Erster\r\n";
    std::mt19937 rng(19981231);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.INI");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mutated(valid, std::ref(rng)));
        f.close();

        FakeHolders h;
        h.entries = {{"T-Online", {}}, {"Konfiguration", {}}};
        IniDocument doc = IniDocument::load(path);
        const settings::LoadResult r = settings::load(doc, true, kToday, h);
        if (!r.ok) {
            ++failures;
            EXPECT_TRUE(r.failedKey == "Datum" || r.failedKey == "Einheiten") << r.failedKey.toStdString();
            EXPECT_TRUE(h.events.empty()) << "round " << round;
            continue;
        }
        for (const Setting& s : settings::table()) {
            if (!s.holder || s.type == settings::Type::Profiles || !h.values.contains(s.holder)) continue;
            EXPECT_TRUE(holdsItsType(s, h.values[s.holder])) << s.key << " in round " << round;
        }
        for (const auto& [name, p] : h.entries)
            EXPECT_GE(p.size(), 5) << name.toStdString() << " in round " << round;

        // What was read, saved into the damaged file, reads back the same.
        h.values["Left"] = h.values.contains("Left") ? h.values["Left"] : QVariant(0);
        h.values["Top"] = h.values.contains("Top") ? h.values["Top"] : QVariant(0);
        settings::save(doc, kToday, h);
        ASSERT_TRUE(doc.save(path)) << "round " << round;
        FakeHolders again;
        again.entries = {{"T-Online", {}}, {"Konfiguration", {}}};
        ASSERT_TRUE(settings::load(IniDocument::load(path), true, kToday, again).ok) << "round " << round;
        h.values["CityPlusDate"] = kToday; // the save writes today
        for (const auto& [holder, v] : h.values)
            EXPECT_EQ(again.values[holder], v) << holder.toStdString() << " in round " << round;
        EXPECT_EQ(again.entries, h.entries) << "round " << round;
        if (HasFailure()) return;
    }
    // Both outcomes are exercised.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 400);
}
