/*
 * Checks decideTariff, which turns a zone, a moment and the City options into a caption, hint,
 * unit length and flags. One parameterised suite walks whole days hour by hour against 24-letter
 * caption strings, a second takes single moments at borders and allowance limits, and plain tests
 * cover service zones, unit hand-over, midnight rounding and an unset zone. Expected values are
 * written out here instead of being read from the tariff tables, so a wrong table entry fails too.
 * Unit lengths are fractions of a day and are multiplied by 86400 to compare seconds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tariff/TariffDecision.h"

namespace {

const QString kCityPlusHint = QStringLiteral("CityPlus-Tarif");

// A TDateTime counts days, so the time of day is added as a fraction: 10:30 adds 0.4375.
TDateTime at(const QDate& date, int h, int m = 0, int s = 0)
{
    return datetime::fromQDate(date) + datetime::encodeTime(h, m, s);
}

TariffInputs inputs(TTariffZone zone, TDateTime now)
{
    // Filled by position: zone, moment, cityWeekend, cityPlus, allowance, used. Swapping two
    // members of the same type in TariffInputs would still compile but change the meaning.
    return {zone, now, false, false, 400, 0};
}

// Expected hint of a caption: the period's ordinary or holiday-row form, or the CityPlus hint.
QString hintOf(char caption, bool holidayRow)
{
    static const std::map<char, std::pair<const char*, const char*>> hints = {
        {'M', {"Mondscheintarif", "Mondschein-/Feiertagstarif"}},
        {'$', {"Nachttarif", "Nacht-/Feiertagstarif"}},
        {'F', {"Freizeittarif", "Freizeit-/Feiertagstarif"}},
        {'V', {"Vormittagstarif", "Vormittags-/Feiertagstarif"}},
        {'N', {"Nachmittagstarif", "Nachmittags-/Feiertagstarif"}},
    };
    if (caption == 'P') return kCityPlusHint;
    // at() throws for a letter without an entry, so a typing slip in a caption string fails the
    // test instead of passing unnoticed.
    const auto& h = hints.at(caption);
    return QString::fromUtf8(holidayRow ? h.second : h.first);
}

// One day and zone, hour by hour: the caption of each hour and the seconds each caption lasts.
struct DayCase
{
    // Becomes the suffix of the test's name, so it must be unique within dayCases and use only
    // letters, digits and underscores.
    std::string name;
    QDate date;
    int dayOfWeek; // checked, so a mistyped date cannot make the case meaningless
    TTariffZone zone;
    bool cityWeekend;
    bool cityPlus;
    const char* captions; // hours 0..23
    // Must hold each letter used in captions. Extra letters do no harm: kGermanHoliday lists '$'
    // though kAllMondschein never shows it.
    std::map<char, double> seconds;
    // Selects the wording of the hint, not the kind of day: German Call on a special tariff day
    // has it set although the day is no holiday.
    bool holidayRow;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DayCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DayCase& c, std::ostream* os)
{
    *os << c.name;
}

// One ordinary week: no date in it is a holiday or a special tariff day, so only the weekday
// decides the scheme.
const QDate kMon(1999, 3, 8), kTue(1999, 3, 9), kWed(1999, 3, 10), kThu(1999, 3, 11), kFri(1999, 3, 12);
const QDate kSat(1999, 3, 13), kSun(1999, 3, 14);
const QDate kChristmasFri(1998, 12, 25), kChristmasSat(1998, 12, 26), kWhitMonday(1999, 5, 24);
const QDate kSpecialMon(1998, 12, 28), kSpecialFri(1998, 4, 3), kSpecialThu(1999, 12, 30);
const QDate kSpecialSat(1998, 4, 11), kSpecialSun(1998, 12, 27);

// Mondschein 0-1, Nacht 2-4, Freizeit 5-8, Vormittag 9-11, Nachmittag 12-17, Freizeit 18-20,
// Mondschein 21-23.
const char* const kWorkday = "MM$$$FFFFVVVNNNNNNFFFMMM";
const char* const kWeekend = "MMMMMFFFFFFFFFFFFFFFFMMM";
const char* const kAllMondschein = "MMMMMMMMMMMMMMMMMMMMMMMM";
// Regio Call on a special working day: Nacht until 5:59, Mondschein in the daytime.
const char* const kSpecialWorkdayRegio = "MM$$$$FFFMMMMMMMMMFFFMMM";
const char* const kSpecialWorkdayGerman = "MM$$$$MMMMMMMMMMMMMMMMMM";
const char* const kSpecialWeekend = "MMMMMFFFFMMMMMMMMMFFFMMM";

// Vormittag and Nachmittag last 90 s here, as long as a CityPlus unit, so in those hours only
// caption, hint and flag tell the two apart.
const std::map<char, double> kCityWorkday = {{'M', 240}, {'$', 240}, {'F', 150}, {'V', 90}, {'N', 90}};
const std::map<char, double> kRegioWorkday = {{'M', 60}, {'$', 120}, {'F', 45}, {'V', 26}, {'N', 30}};
// Freizeit is 22.5 s on a working day but 30 s in kGermanWeekend, so the two maps must stay
// separate.
const std::map<char, double> kGermanWorkday = {{'M', 36}, {'$', 120}, {'F', 22.5}, {'V', 13}, {'N', 14}};
const std::map<char, double> kCityWeekend = {{'M', 240}, {'F', 150}};
const std::map<char, double> kRegioWeekend = {{'M', 60}, {'F', 45}};
const std::map<char, double> kGermanWeekend = {{'M', 36}, {'F', 30}};
const std::map<char, double> kGermanHoliday = {{'M', 36}, {'$', 120}};
// Serves working days and weekends alike: 'P' replaces Freizeit, Vormittag and Nachmittag, while
// Mondschein and Nacht keep their City length.
const std::map<char, double> kCityPlus = {{'M', 240}, {'$', 240}, {'P', 90}};

// Builds the parameters in two parts: each kind of day crossed with four zones, then single cases
// for the two City options. The Monday special day, for instance, gives SpecialMonCity,
// SpecialMonTOnline, SpecialMonRegio and SpecialMonGerman.
std::vector<DayCase> dayCases()
{
    std::vector<DayCase> cases;
    const auto add = [&](std::string name, QDate date, int dow, TTariffZone zone, const char* captions,
                         std::map<char, double> seconds, bool holidayRow, bool cityWeekend = false,
                         bool cityPlus = false) {
        cases.push_back({std::move(name), date, dow, zone, cityWeekend, cityPlus, captions,
                         std::move(seconds), holidayRow});
    };
    struct Day
    {
        QDate date;
        const char* name;
        int dayOfWeek;
    };
    // City Call and T-Online share captions, lengths and row flag. Regio has its own captions and
    // lengths but follows the same flag. German Call needs a separate one because special tariff
    // days put it alone on the holiday row.
    const auto addZones = [&](const Day& day, const char* cityCaptions,
                              const std::map<char, double>& citySeconds, const char* regioCaptions,
                              const std::map<char, double>& regioSeconds, const char* germanCaptions,
                              const std::map<char, double>& germanSeconds, bool cityHolidayRow,
                              bool germanHolidayRow) {
        const std::string n = day.name;
        add(n + "City", day.date, day.dayOfWeek, tzCity, cityCaptions, citySeconds, cityHolidayRow);
        add(n + "TOnline", day.date, day.dayOfWeek, tzTOnline, cityCaptions, citySeconds, cityHolidayRow);
        add(n + "Regio", day.date, day.dayOfWeek, tzRegion50, regioCaptions, regioSeconds, cityHolidayRow);
        add(n + "German", day.date, day.dayOfWeek, tzRegion200, germanCaptions, germanSeconds,
            germanHolidayRow);
    };
    for (const Day& day : {Day{kMon, "Mon", 1}, Day{kTue, "Tue", 2}, Day{kWed, "Wed", 3}, Day{kThu, "Thu", 4},
                           Day{kFri, "Fri", 5}})
        addZones(day, kWorkday, kCityWorkday, kWorkday, kRegioWorkday, kWorkday, kGermanWorkday, false,
                 false);
    for (const Day& day : {Day{kSat, "Sat", 6}, Day{kSun, "Sun", 7}})
        addZones(day, kWeekend, kCityWeekend, kWeekend, kRegioWeekend, kWeekend, kGermanWeekend, false,
                 false);
    // Holidays on a working day and on a weekend: the weekend scheme on the holiday rows,
    // German Call Mondschein all day and never the 30-second weekend unit.
    for (const Day& day : {Day{kChristmasFri, "HolidayFri", 5}, Day{kChristmasSat, "HolidaySat", 6},
                           Day{kWhitMonday, "HolidayMon", 1}})
        addZones(day, kWeekend, kCityWeekend, kWeekend, kRegioWeekend, kAllMondschein, kGermanHoliday, true,
                 true);
    // Special tariff days on working days: City Call and T-Online as usual, Regio and
    // German Call on the weekend scheme with Nacht until 5:59, German Call on its holiday row.
    for (const Day& day : {Day{kSpecialMon, "SpecialMon", 1}, Day{kSpecialFri, "SpecialFri", 5},
                           Day{kSpecialThu, "SpecialThu", 4}})
        addZones(day, kWorkday, kCityWorkday, kSpecialWorkdayRegio, kRegioWorkday, kSpecialWorkdayGerman,
                 kGermanHoliday, false, true);
    // Special tariff days at weekends: Mondschein from 9:00 to 17:59 for every zone.
    for (const Day& day : {Day{kSpecialSat, "SpecialSat", 6}, Day{kSpecialSun, "SpecialSun", 7}})
        addZones(day, kSpecialWeekend, kCityWeekend, kSpecialWeekend, kRegioWeekend, kAllMondschein,
                 kGermanHoliday, false, true);
    // CityWeekend: Mondschein all day for City Call and T-Online wherever the weekend scheme applies.
    add("CityWeekendSatCity", kSat, 6, tzCity, kAllMondschein, kCityWeekend, false, true);
    add("CityWeekendSpecialSunTOnline", kSpecialSun, 7, tzTOnline, kAllMondschein, kCityWeekend, false, true);
    // The option changes the period but not the row, so the hint keeps its holiday form.
    add("CityWeekendHolidayTOnline", kChristmasFri, 5, tzTOnline, kAllMondschein, kCityWeekend, true, true);
    add("CityWeekendTueCity", kTue, 2, tzCity, kWorkday, kCityWorkday, false, true);
    add("CityWeekendSpecialMonCity", kSpecialMon, 1, tzCity, kWorkday, kCityWorkday, false, true);
    // Regio and German Call ignore CityWeekend; German Call keeps its 30 s Freizeit unit on
    // Saturday.
    add("CityWeekendSatRegio", kSat, 6, tzRegion50, kWeekend, kRegioWeekend, false, true);
    add("CityWeekendSatGerman", kSat, 6, tzRegion200, kWeekend, kGermanWeekend, false, true);
    // CityPlus: every non-Mondschein hour from 5:00 to 20:59 is a CityPlus unit.
    add("CityPlusTueCity", kTue, 2, tzCity, "MM$$$PPPPPPPPPPPPPPPPMMM", kCityPlus, false, false, true);
    add("CityPlusSatTOnline", kSat, 6, tzTOnline, "MMMMMPPPPPPPPPPPPPPPPMMM", kCityPlus, false, false, true);
    add("CityPlusHolidayCity", kChristmasSat, 6, tzCity, "MMMMMPPPPPPPPPPPPPPPPMMM", kCityPlus, true, false,
        true);
    // Hours 9 to 17 stay Mondschein, so CityPlus takes only the Freizeit blocks around them.
    add("CityPlusSpecialSatCity", kSpecialSat, 6, tzCity, "MMMMMPPPPMMMMMMMMMPPPMMM", kCityPlus, false, false,
        true);
    add("CityPlusTueRegio", kTue, 2, tzRegion50, kWorkday, kRegioWorkday, false, false, true);
    add("CityPlusSatGerman", kSat, 6, tzRegion200, kWeekend, kGermanWeekend, false, false, true);
    return cases;
}

class TariffDay : public testing::TestWithParam<DayCase>
{
};

TEST_P(TariffDay, HourByHour)
{
    const DayCase& c = GetParam();
    ASSERT_EQ(c.date.dayOfWeek(), c.dayOfWeek);
    // Must come before the loop: a shorter string would be indexed past its end, and a longer one
    // would hold letters that are never checked.
    ASSERT_EQ(std::strlen(c.captions), 24u);
    for (int h = 0; h < 24; ++h) {
        // Minutes and seconds do not count: the first and the last second of the hour agree.
        for (const auto& [m, s] : {std::pair{0, 0}, std::pair{59, 59}}) {
            SCOPED_TRACE(testing::Message() << h << ":" << m << ":" << s);
            // 400 units allowed and none used keeps the allowance from running out, so it never
            // decides the outcome here.
            TariffInputs in{c.zone, at(c.date, h, m, s), c.cityWeekend, c.cityPlus, 400, 0};
            const TariffDecision d = decideTariff(in);
            const char caption = c.captions[h];
            EXPECT_EQ(d.caption, QString(QLatin1Char(caption)));
            EXPECT_EQ(d.hint, hintOf(caption, c.holidayRow));
            // Turning seconds into a fraction of a day and back can cost the last bits, so the
            // comparison allows a few units in the last place.
            EXPECT_DOUBLE_EQ(d.unitLength * 86400.0, c.seconds.at(caption));
            EXPECT_EQ(d.cityPlusUnit, caption == 'P');
            EXPECT_FALSE(d.serviceZone);
            // 'P' is not a period letter, so for a CityPlus unit the period is left unchecked.
            if (caption != 'P') {
                EXPECT_EQ(tariff::periodLetter(d.period), QLatin1Char(caption));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Days, TariffDay, testing::ValuesIn(dayCases()),
                         [](const testing::TestParamInfo<DayCase>& info) { return info.param.name; });

// Single moments with every input spelled out.
struct MomentCase
{
    std::string name;
    TariffInputs in;
    int dayOfWeek;
    const char* caption;
    // Written out in full instead of going through hintOf, so these cases do not depend on that
    // helper.
    const char* hint;
    double seconds;
};

void PrintTo(const MomentCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds what the hourly walk leaves out: a partly or fully used allowance, both City options at
// once, and dates from 2000 on. Other rows pin down single moments, among them period borders such
// as 20:59:59 and 21:00.
std::vector<MomentCase> momentCases()
{
    const auto m = [](TTariffZone zone, QDate date, int h, int min = 0, int s = 0) {
        return inputs(zone, at(date, h, min, s));
    };
    const auto cityPlus = [](TariffInputs in, int allowance, int used, bool cityWeekend = false) {
        in.cityPlus = true;
        in.cityWeekend = cityWeekend;
        in.cityPlusAllowance = allowance;
        // CityPlus applies while used is below the allowance: with 400 allowed, 399 used still
        // gives a CityPlus unit, while 400 and 401 fall back to the ordinary Nachmittag.
        in.cityPlusUsed = used;
        return in;
    };
    return {
        {"Tue1030City", m(tzCity, kTue, 10, 30), 2, "V", "Vormittagstarif", 90},
        {"Tue2100Regio", m(tzRegion50, kTue, 21), 2, "M", "Mondscheintarif", 60},
        {"Tue0310German", m(tzRegion200, kTue, 3, 10), 2, "$", "Nachttarif", 120},
        {"Sat1000German", m(tzRegion200, kSat, 10), 6, "F", "Freizeittarif", 30},
        {"Sat2200German", m(tzRegion200, kSat, 22), 6, "M", "Mondscheintarif", 36},
        {"Christmas1000German", m(tzRegion200, kChristmasFri, 10), 5, "M", "Mondschein-/Feiertagstarif", 36},
        {"Christmas1000Regio", m(tzRegion50, kChristmasFri, 10), 5, "F", "Freizeit-/Feiertagstarif", 45},
        {"Christmas1000City", m(tzCity, kChristmasFri, 10), 5, "F", "Freizeit-/Feiertagstarif", 150},
        {"Special1000City", m(tzCity, kSpecialMon, 10), 1, "V", "Vormittagstarif", 90},
        {"Special1000Regio", m(tzRegion50, kSpecialMon, 10), 1, "M", "Mondscheintarif", 60},
        {"Special1000German", m(tzRegion200, kSpecialMon, 10), 1, "M", "Mondschein-/Feiertagstarif", 36},
        {"Special0300Regio", m(tzRegion50, kSpecialMon, 3), 1, "$", "Nachttarif", 120},
        // CityWeekend wins over CityPlus: a Mondschein unit is never a CityPlus unit.
        {"CityWeekendAndPlusSat1200", cityPlus(m(tzCity, kSat, 12), 400, 0, true), 6, "M", "Mondscheintarif",
         240},
        {"CityPlusLastUnit", cityPlus(m(tzTOnline, kWed, 14), 400, 399), 3, "P", "CityPlus-Tarif", 90},
        {"CityPlusExhausted", cityPlus(m(tzTOnline, kWed, 14), 400, 400), 3, "N", "Nachmittagstarif", 90},
        {"CityPlusOverdrawn", cityPlus(m(tzTOnline, kWed, 14), 400, 401), 3, "N", "Nachmittagstarif", 90},
        {"CityPlusNotAtNight", cityPlus(m(tzTOnline, kWed, 4), 400, 399), 3, "$", "Nachttarif", 240},
        {"CityPlusAt0500", cityPlus(m(tzCity, kWed, 5), 1, 0), 3, "P", "CityPlus-Tarif", 90},
        {"CityPlusAt2059", cityPlus(m(tzCity, kWed, 20, 59, 59), 1, 0), 3, "P", "CityPlus-Tarif", 90},
        {"CityPlusAt2100", cityPlus(m(tzCity, kWed, 21), 1, 0), 3, "M", "Mondscheintarif", 240},
        {"CityPlusOnHolidayRow", cityPlus(m(tzCity, kChristmasFri, 12), 10, 3), 5, "P", "CityPlus-Tarif", 90},
        {"LastSecondOfFreizeit", m(tzCity, kWed, 20, 59, 59), 3, "F", "Freizeittarif", 150},
        {"GermanFridayEvening", m(tzRegion200, kFri, 20, 30), 5, "F", "Freizeittarif", 22.5},
        {"GermanSundayAt0500", m(tzRegion200, kSun, 5), 7, "F", "Freizeittarif", 30},
        {"GermanSundayAt2059", m(tzRegion200, kSun, 20, 59, 59), 7, "F", "Freizeittarif", 30},
        {"GermanSaturdayAt0459", m(tzRegion200, kSat, 4, 59, 59), 6, "M", "Mondscheintarif", 36},
        // From 2000 on no day is a holiday any more: Christmas 2000 is an ordinary Monday.
        {"Christmas2000Regio", m(tzRegion50, QDate(2000, 12, 25), 10), 1, "V", "Vormittagstarif", 26},
        {"NewYear2000German", m(tzRegion200, QDate(2000, 1, 1), 10), 6, "F", "Freizeittarif", 30},
    };
}

class TariffMoment : public testing::TestWithParam<MomentCase>
{
};

TEST_P(TariffMoment, Decision)
{
    const MomentCase& c = GetParam();
    ASSERT_EQ(datetime::toQDate(c.in.now).dayOfWeek(), c.dayOfWeek);
    const TariffDecision d = decideTariff(c.in);
    EXPECT_EQ(d.caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(d.hint, QString::fromLatin1(c.hint));
    EXPECT_DOUBLE_EQ(d.unitLength * 86400.0, c.seconds);
    EXPECT_EQ(d.cityPlusUnit, d.caption == QLatin1String("P"));
    EXPECT_FALSE(d.serviceZone);
}

INSTANTIATE_TEST_SUITE_P(Moments, TariffMoment, testing::ValuesIn(momentCases()),
                         [](const testing::TestParamInfo<MomentCase>& info) { return info.param.name; });

// A service zone fixes the unit length by itself, so each zone must give one constant result over
// all the moments.
TEST(TariffDecision, ServiceZonesIgnoreTimeAndDay)
{
    const std::vector<std::pair<TTariffZone, double>> zones = {
        {tzWU82, 100}, {tzWU83, 30}, {tzWU85, 15}, {tzWU91, 6}, {tzWU94, 9}, {tzWU97, 3}, {tzWU98, 2},
    };
    // A working day by day and at night, a Saturday, a holiday and both kinds of special tariff
    // day, so a day or time rule that leaked in would show.
    const TDateTime moments[] = {at(kTue, 10, 30),      at(kTue, 3),        at(kSat, 12),
                                 at(kChristmasFri, 10), at(kSpecialMon, 4), at(kSpecialSat, 12)};
    for (const auto& [zone, seconds] : zones) {
        for (TDateTime now : moments) {
            SCOPED_TRACE(testing::Message() << "zone " << zone << " at " << now);
            // CityPlus and CityWeekend have no say over service numbers.
            const TariffDecision d = decideTariff({zone, now, true, true, 400, 0});
            EXPECT_EQ(d.caption, QStringLiteral("S"));
            EXPECT_EQ(d.hint, QStringLiteral("Servicenummer"));
            EXPECT_DOUBLE_EQ(d.unitLength * 86400.0, seconds);
            EXPECT_TRUE(d.serviceZone);
            EXPECT_FALSE(d.cityPlusUnit);
        }
    }
}

TEST(TariffDecision, UnitStartingAtTheLastSecondOfFreizeitKeepsItsLength)
{
    // The unit that begins at 20:59:59 runs its 150 s at Freizeit; the next one begins in Mondschein.
    const TDateTime start = at(kWed, 20, 59, 59);
    const TariffDecision first = decideTariff(inputs(tzCity, start));
    EXPECT_EQ(first.caption, QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(first.unitLength * 86400.0, 150.0);
    // 20:59:59 plus 150 s is 21:02:29, past the 21:00 border, so the new decision falls in
    // Mondschein.
    const TariffDecision next = decideTariff(inputs(tzCity, start + first.unitLength));
    EXPECT_EQ(next.caption, QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(next.unitLength * 86400.0, 240.0);
}

// Pins down rounding to whole milliseconds: 0.4 ms before midnight already counts as 24 December.
// Around midnight both days are Mondschein at 60 s, so caption and length could not show the
// change.
TEST(TariffDecision, MomentRoundingUpToMidnightBelongsToTheNextDay)
{
    // Christmas Eve 1998 is a holiday, the Wednesday before is not: the hint tells the days apart.
    const TDateTime midnight = datetime::fromQDate(QDate(1998, 12, 24));
    // One millisecond is 1/86400000 of a day, so this is 23:59:59.999 and stays on the Wednesday.
    const TariffDecision before = decideTariff(inputs(tzRegion50, midnight - 1.0 / 86400000));
    EXPECT_EQ(before.hint, QStringLiteral("Mondscheintarif"));
    const TariffDecision rounded = decideTariff(inputs(tzRegion50, midnight - 0.4 / 86400000));
    EXPECT_EQ(rounded.hint, QStringLiteral("Mondschein-/Feiertagstarif"));
    EXPECT_DOUBLE_EQ(rounded.unitLength * 86400.0, 60.0);
}

// Tuesday 10:00 must give Vormittag at 90 s, just as City Call does.
TEST(TariffDecision, UnsetZoneIsMeteredOnTheCityRow)
{
    // No zone item checked leaves the zone at -1; it must not read outside the tables.
    const TariffDecision d = decideTariff(inputs(TTariffZone(-1), at(kTue, 10)));
    EXPECT_EQ(d.caption, QStringLiteral("V"));
    EXPECT_DOUBLE_EQ(d.unitLength * 86400.0, 90.0);
    // The flag stays false although the label for zone -1 uses the service letter 'S' in the table
    // tests.
    EXPECT_FALSE(d.serviceZone);
}

} // namespace
