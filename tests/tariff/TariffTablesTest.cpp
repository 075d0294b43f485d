/*
 * Pins down the fixed data of the tariff: unit lengths by row and period, service unit lengths,
 * holiday and special-day lists, texts of periods and zones, and the profile choices. Expected
 * values are written out by hand, and stored zone values are also read back to their zone.
 * Out-of-range rows, periods and choices must give a zero, empty or absent result, while the unset
 * zone -1 still has a label.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tariff/TariffTables.h"

namespace {

TEST(TariffTables, UnitLengthsGiveBackTheirSeconds)
{
    // Written out by hand so a wrong table entry shows up, not only a wrong conversion;
    // 22.5 must not lose its half second.
    const float expected[6][5] = {
        {240, 240, 150, 90, 90}, {60, 120, 45, 26, 30}, {36, 120, 22.5f, 13, 14},
        {240, 240, 150, 90, 90}, {60, 120, 45, 36, 36}, {36, 120, 36, 36, 36},
    };
    // Rows 0 to 2 are City, Regio and German Call. Rows 3 to 5 repeat them except for Vormittag
    // and Nachmittag in row 4, and those two plus Freizeit in row 5.
    for (int row = 0; row < 6; ++row) {
        for (int p = tpMondschein; p <= tpNachmittag; ++p) {
            SCOPED_TRACE(testing::Message() << "row " << row << " period " << p);
            // The table is flat with five periods to a row: German Call Freizeit is entry 2 * 5 +
            // 2 = 12 and holds 22.5.
            const float table = UnitSecondsTable[std::size_t(row * 5 + p)];
            EXPECT_EQ(table, expected[row][p]);
            // Float steps near 240 are about 0.000015, so a tolerance of 1e-12 would reveal a
            // conversion done in single precision.
            EXPECT_NEAR(double(table * OneSecond * 86400.0L), double(table), 1e-12);
            EXPECT_DOUBLE_EQ(tariff::unitLength(row, TTariffPeriod(p)) * 86400.0, double(expected[row][p]));
        }
    }
    // Row 6 would index entry 30, just past the 30 values checked above, and row -1 a negative
    // one; both must give 0 instead.
    EXPECT_EQ(tariff::unitLength(6, tpMondschein), 0.0);
    EXPECT_EQ(tariff::unitLength(-1, tpNacht), 0.0);
}

TEST(TariffTables, ServiceAndSpecialUnitLengths)
{
    const std::vector<std::pair<TTariffZone, double>> service = {
        {tzWU82, 100}, {tzWU83, 30}, {tzWU85, 15}, {tzWU91, 6}, {tzWU94, 9}, {tzWU97, 3}, {tzWU98, 2},
    };
    for (const auto& [zone, seconds] : service)
        EXPECT_DOUBLE_EQ(tariff::serviceUnitLength(zone) * 86400.0, seconds) << "zone " << zone;
    for (TTariffZone zone : {tzCity, tzRegion50, tzRegion200, tzTOnline, TTariffZone(-1), TTariffZone(11)})
        EXPECT_EQ(tariff::serviceUnitLength(zone), 0.0) << "zone " << zone;

    // Despite their names both constants hold fractions of a day, not seconds.
    EXPECT_EQ(CityPlusUnitSeconds, 90.0 / 86400.0);
    EXPECT_EQ(GermanWeekendUnitSeconds, 30.0 / 86400.0);
}

// Every day from 1997 to 2001 is looked up, so a missing as well as an extra match
// (a wrong century, a range one day too long) shows up.
std::vector<QDate> matchingDays(bool (*lookUp)(const QDate&))
{
    std::vector<QDate> days;
    // Both ends are included and the days come out in ascending order, so the expected lists below
    // must be sorted by date as well.
    for (QDate d(1997, 1, 1); d <= QDate(2001, 12, 31); d = d.addDays(1))
        if (lookUp(d)) days.push_back(d);
    return days;
}

TEST(TariffTables, HolidaysAreExactlyTheListedDays)
{
    const std::vector<QDate> expected = {
        {1998, 4, 10}, {1998, 4, 13},  {1998, 5, 1},   {1998, 5, 21},  {1998, 6, 1},
        {1998, 10, 3}, {1998, 12, 24}, {1998, 12, 25}, {1998, 12, 26}, {1998, 12, 31},
        {1999, 1, 1},  {1999, 4, 2},   {1999, 4, 5},   {1999, 5, 1},   {1999, 5, 24},
        {1999, 10, 3}, {1999, 12, 24}, {1999, 12, 25}, {1999, 12, 26}, {1999, 12, 31},
    };
    EXPECT_EQ(matchingDays(tariff::isHoliday), expected);
}

TEST(TariffTables, SpecialTariffDaysAreExactlyTheListedDays)
{
    // No date is in both lists: 27 to 30 December lie between the holidays on the 26th and the
    // 31st.
    const std::vector<QDate> expected = {
        {1998, 4, 3},   {1998, 4, 11},  {1998, 4, 12},  {1998, 5, 23},  {1998, 5, 31},
        {1998, 12, 27}, {1998, 12, 28}, {1998, 12, 29}, {1998, 12, 30}, {1999, 4, 4},
        {1999, 12, 27}, {1999, 12, 28}, {1999, 12, 29}, {1999, 12, 30},
    };
    EXPECT_EQ(matchingDays(tariff::isSpecialTariffDay), expected);
}

TEST(TariffTables, DayLookUpsAtTheEdges)
{
    struct Case
    {
        QDate date;
        bool holiday;
        bool special;
    };
    // Several rows take a listed day and month in another year or century, such as 3 April 1999
    // beside 3 April 1998; others sit at the ends of a range. An invalid QDate must match neither
    // list.
    const Case cases[] = {
        {{1998, 1, 1}, false, false},   {{1999, 5, 13}, false, false}, {{2000, 1, 1}, false, false},
        {{2000, 12, 31}, false, false}, {{1998, 4, 10}, true, false},  {{1999, 12, 31}, true, false},
        {{1998, 12, 26}, true, false},  {{1998, 12, 27}, false, true}, {{1998, 12, 30}, false, true},
        {{1998, 12, 31}, true, false},  {{1998, 4, 3}, false, true},   {{1999, 4, 3}, false, false},
        {{1998, 5, 23}, false, true},   {{1999, 5, 23}, false, false}, {{1898, 12, 27}, false, false},
        {{2098, 12, 24}, false, false}, {QDate(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tariff::isHoliday(c.date), c.holiday) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(tariff::isSpecialTariffDay(c.date), c.special)
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(TariffTables, PeriodLettersAndHints)
{
    struct Case
    {
        TTariffPeriod period;
        QChar letter;
        QString hint;
        QString holidayHint;
    };
    const Case cases[] = {
        {tpMondschein, u'M', "Mondscheintarif", "Mondschein-/Feiertagstarif"},
        {tpNacht, u'$', "Nachttarif", "Nacht-/Feiertagstarif"},
        {tpFreizeit, u'F', "Freizeittarif", "Freizeit-/Feiertagstarif"},
        {tpVormittag, u'V', "Vormittagstarif", "Vormittags-/Feiertagstarif"},
        {tpNachmittag, u'N', "Nachmittagstarif", "Nachmittags-/Feiertagstarif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tariff::periodLetter(c.period), c.letter);
        EXPECT_EQ(tariff::periodHint(c.period, false), c.hint);
        EXPECT_EQ(tariff::periodHint(c.period, true), c.holidayHint);
    }
    // QString compares null and empty as equal, so this asks only for an empty hint, while the
    // letter on the next line has to be a null QChar.
    EXPECT_EQ(tariff::periodHint(TTariffPeriod(5), false), QString());
    EXPECT_TRUE(tariff::periodLetter(TTariffPeriod(5)).isNull());
}

TEST(TariffTables, ZoneTexts)
{
    struct Case
    {
        TTariffZone zone;
        QString letter;
        QString hint;
        QString caption;
        // Can differ from the menu caption: T-Online is stored as 01910 but shown as 01910
        // T-Online.
        QString iniValue;
    };
    const Case cases[] = {
        {tzCity, "C", "CityCall", "&City Call", "City"},
        {tzRegion50, "5", "RegioCall", "Regio Call", "Region50"},
        {tzRegion200, "2", "GermanCall", "German Call", "Region200"},
        {tzWU82, "S", "Servicenummer", "01802", "01802"},
        {tzWU83, "S", "Servicenummer", "01803", "01803"},
        {tzWU85, "S", "Servicenummer", "01805", "01805"},
        {tzWU91, "S", "Servicenummer", "01901/2/3/5", "01901/2/3/5"},
        {tzWU94, "S", "Servicenummer", "01904/6", "01904/6"},
        {tzWU97, "S", "Servicenummer", "01907/9", "01907/9"},
        {tzWU98, "S", "Servicenummer", "01908", "01908"},
        {tzTOnline, "T", "T-Online", "01910 T-Online", "01910"},
        // No zone item checked: the label shows a service number, nothing is stored.
        {TTariffZone(-1), "S", "Servicenummer", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone);
        EXPECT_EQ(tariff::zoneLetter(c.zone), c.letter);
        EXPECT_EQ(tariff::zoneHint(c.zone), c.hint);
        EXPECT_EQ(tariff::zoneMenuCaption(c.zone), c.caption);
        EXPECT_EQ(tariff::zoneIniValue(c.zone), c.iniValue);
        // The unset zone has an empty value, which zoneFromIniValue rejects, so only the other
        // zones can be read back.
        if (!c.iniValue.isEmpty()) {
            EXPECT_EQ(tariff::zoneFromIniValue(c.iniValue), std::optional<TTariffZone>(c.zone));
        }
    }
}

TEST(TariffTables, ZoneFromIniValueIsExact)
{
    // Near misses: wrong case, outer blanks, a menu caption, a number without its leading zero.
    // Nothing is trimmed or normalised, so a stored value must match to the letter.
    for (const char* text :
         {"city", "CITY", " City", "City ", "", "Region 50", "0", "01910 T-Online", "1910"})
        EXPECT_EQ(tariff::zoneFromIniValue(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(TariffTables, ProfileTariffChoices)
{
    struct Case
    {
        int choice;
        std::optional<TTariffZone> zone;
        bool cityPlus;
    };
    // CityPlus is not a zone of its own: choice 11 is City Call with the option set, 13 is
    // T-Online with it. Choice 0 and numbers outside the list name no zone.
    const Case cases[] = {
        {-1, std::nullopt, false}, {0, std::nullopt, false}, {1, tzCity, false},    {2, tzRegion50, false},
        {3, tzRegion200, false},   {4, tzWU82, false},       {5, tzWU83, false},    {6, tzWU85, false},
        {7, tzWU91, false},        {8, tzWU94, false},       {9, tzWU97, false},    {10, tzWU98, false},
        {11, tzCity, true},        {12, tzTOnline, false},   {13, tzTOnline, true}, {14, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice);
        const std::optional<tariff::ProfileTariff> t = tariff::zoneFromProfileChoice(c.choice);
        // Has to be an ASSERT: if a zone came back where none is expected, the code below would
        // dereference an empty c.zone.
        ASSERT_EQ(t.has_value(), c.zone.has_value());
        if (t) {
            EXPECT_EQ(t->zone, *c.zone);
            EXPECT_EQ(t->cityPlus, c.cityPlus);
        }
    }

    // Positions must match the choice numbers above: entry 11, CityPlus, is choice 11. An item
    // inserted in the middle would shift the meaning of the later numbers.
    const QStringList expected = {
        "(Kontextmenü)",  "City Call",
        "Regio Call",     "German Call",
        "01802",          "01803",
        "01805",          "01901/2/3/5",
        "01904/6",        "01907/9",
        "01908",          "CityPlus",
        "01910 T-Online", "01910 T-Online + CityPlus",
    };
    EXPECT_EQ(tariff::profileTariffItems(), expected);
}

} // namespace
