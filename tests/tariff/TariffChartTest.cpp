/*
 * Checks the numbers that layoutChart returns, without any window: labels, rectangles and colours
 * of the bars, and the marker. A table of cases built with chartOf covers zones, days,
 * representations and options, and single tests pin the grid, the marker and the fallback for
 * unknown zones. The last test compares the seconds view with decideTariff, so that chart and
 * metering cannot drift apart unnoticed. Coordinates belong to a box of 480 by 194 unless a test
 * widens it, and y grows downwards, so a smaller top means a taller bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tariff/TariffChart.h"
#include "tariff/TariffDecision.h"

namespace {

using namespace tariffchart;

// Leaves the box size at its default. The hour is fixed for the marker's sake, and the marker test
// overwrites it.
ChartInputs chartOf(int zone, int day, int rep, bool isdn = false, bool cityWeekend = false,
                    bool cityPlus = false)
{
    ChartInputs in;
    in.zone = zone;
    in.dayKind = day;
    in.representation = rep;
    in.isdn = isdn;
    in.cityWeekend = cityWeekend;
    in.cityPlus = cityPlus;
    in.hour = 10;
    return in;
}

// What the chart shows for one choice of zone, kind of day and representation:
// the label of every bar, its top, and whether it is a small bar (label lifted
// above the bar, black on the button face).
struct ChartCase
{
    // Also becomes part of the test's name, so it must be unique and consist of letters and
    // digits.
    std::string name;
    ChartInputs in;
    // One entry per bar, written with a decimal comma: seven for the City, Regio and German zones,
    // one for a service zone.
    std::vector<const char*> labels;
    // Needs as many entries as labels. In the seconds view 240 seconds fill the box and the height
    // is rounded down: 90 seconds give 194 * 90 / 240 = 72, so the top is 194 - 72 = 122.
    std::vector<int> tops;
    // Also one entry per bar. In the table a bar 12 rows high still carries its label (15 seconds,
    // top 182), while one of 11 rows is small (14 seconds, top 183).
    std::vector<bool> small;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ChartCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ChartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChartTable : public ::testing::TestWithParam<ChartCase>
{
};

TEST_P(ChartTable, BarsAndLabels)
{
    const ChartCase& c = GetParam();
    const Chart chart = layoutChart(c.in);
    // Stops the test on a wrong count, because the loop indexes the expected lists by the bar's
    // number.
    ASSERT_EQ(chart.bars.size(), c.labels.size());
    // The representation alone decides the colour: red for seconds, blue for DM per minute, navy
    // for DM per hour.
    const Colour fill = c.in.representation == SecondsPerUnit ? Colour::Red
                        : c.in.representation == DmPerMinute  ? Colour::Blue
                                                              : Colour::Navy;
    const Colour text = c.in.representation == SecondsPerUnit ? Colour::Black : Colour::White;
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        const ChartBar& bar = chart.bars[i];
        EXPECT_EQ(bar.label, QString::fromUtf8(c.labels[i]));
        EXPECT_EQ(bar.rect.top(), c.tops[i]);
        // All bars stand on the bottom row, so the top alone fixes the height.
        EXPECT_EQ(bar.rect.bottom(), c.in.height - 1);
        EXPECT_EQ(bar.fill, fill);
        if (c.small[i]) {
            // The label moves 14 rows up and leaves the bar: for a top of 184 it is written at
            // 170, on the button face instead of the fill.
            EXPECT_EQ(bar.labelPos.y(), c.tops[i] - 14);
            EXPECT_EQ(bar.labelText, Colour::Black);
            EXPECT_EQ(bar.labelBack, Colour::ButtonFace);
        } else {
            EXPECT_EQ(bar.labelPos.y(), c.tops[i]);
            EXPECT_EQ(bar.labelText, text);
            EXPECT_EQ(bar.labelBack, fill);
        }
    }
}

// For cases with seven bars, none of them small. The service zones have a single bar and pass a
// list of their own.
const std::vector<bool> kNone(7, false);

// Prices are scaled differently for service zones: 0,24 DM per minute has its top at 110 for Regio
// but at 182 for 01803. For 01802 the time is unlimited, so both DM views show the same label and
// top. ISDN lowers the hourly price, which moves bar 2 of the German workday from 17,75 at 101 to
// 14,52 at 110. CityPlus also applies on a weekend, unless CityWeekend is chosen too.
INSTANTIATE_TEST_SUITE_P(
    Chart, ChartTable,
    ::testing::Values(
        ChartCase{"CityWorkdaySeconds",
                  chartOf(tzCity, Werktag, SecondsPerUnit),
                  {"240", "240", "150", "90", "90", "150", "240"},
                  {0, 0, 73, 122, 122, 73, 0},
                  kNone},
        ChartCase{"GermanWorkdaySecondsSmallBars",
                  chartOf(tzRegion200, Werktag, SecondsPerUnit),
                  {"36", "120", "22,5", "13", "14", "22,5", "36"},
                  {165, 97, 176, 184, 183, 176, 165},
                  {false, false, false, true, true, false, false}},
        ChartCase{"GermanWeekendThirtySecondsByDay",
                  chartOf(tzRegion200, Wochenende, SecondsPerUnit),
                  {"36", "36", "30", "30", "30", "30", "36"},
                  {165, 165, 170, 170, 170, 170, 165},
                  kNone},
        ChartCase{"GermanHolidayRow",
                  chartOf(tzRegion200, Feiertag, SecondsPerUnit),
                  {"36", "36", "36", "36", "36", "36", "36"},
                  std::vector<int>(7, 165),
                  kNone},
        ChartCase{"RegioHolidayRowDmPerMinute",
                  chartOf(tzRegion50, Feiertag, DmPerMinute),
                  {"0,12", "0,12", "0,16", "0,16", "0,16", "0,16", "0,12"},
                  {152, 152, 138, 138, 138, 138, 152},
                  kNone},
        ChartCase{"RegioWorkdayDmPerMinute",
                  chartOf(tzRegion50, Werktag, DmPerMinute),
                  {"0,12", "0,06", "0,16", "0,28", "0,24", "0,16", "0,12"},
                  {152, 173, 138, 97, 110, 138, 152},
                  kNone},
        ChartCase{"CityWorkdayDmPerHour",
                  chartOf(tzCity, Werktag, DmPerHour),
                  {"1,82", "1,82", "2,90", "4,84", "4,84", "2,90", "1,82"},
                  {184, 184, 178, 166, 166, 178, 184},
                  {true, true, false, false, false, false, true}},
        ChartCase{"GermanWorkdayDmPerHourAnalog",
                  chartOf(tzRegion200, Werktag, DmPerHour),
                  {"11,09", "3,33", "17,75", "30,72", "28,52", "17,75", "11,09"},
                  {136, 177, 101, 33, 44, 101, 136},
                  kNone},
        ChartCase{"GermanWorkdayDmPerHourIsdn",
                  chartOf(tzRegion200, Werktag, DmPerHour, true),
                  {"9,08", "2,72", "14,52", "25,13", "23,34", "14,52", "9,08"},
                  {142, 179, 110, 49, 59, 110, 142},
                  kNone},
        ChartCase{"CityPlusNinetySecondsByDay",
                  chartOf(tzCity, Werktag, SecondsPerUnit, false, false, true),
                  {"240", "240", "90", "90", "90", "90", "240"},
                  {0, 0, 122, 122, 122, 122, 0},
                  kNone},
        ChartCase{"CityPlusOnWeekend",
                  chartOf(tzCity, Wochenende, SecondsPerUnit, false, false, true),
                  {"240", "240", "90", "90", "90", "90", "240"},
                  {0, 0, 122, 122, 122, 122, 0},
                  kNone},
        ChartCase{"CityPlusGivesWayToCityWeekend",
                  chartOf(tzCity, Wochenende, SecondsPerUnit, false, true, true),
                  {"240", "240", "240", "240", "240", "240", "240"},
                  std::vector<int>(7, 0),
                  kNone},
        ChartCase{"CityWeekendOnHoliday",
                  chartOf(tzCity, Feiertag, DmPerMinute, false, true),
                  {"0,03", "0,03", "0,03", "0,03", "0,03", "0,03", "0,03"},
                  std::vector<int>(7, 184),
                  std::vector<bool>(7, true)},
        ChartCase{"CityWeekendLeavesWorkdays",
                  chartOf(tzCity, Werktag, SecondsPerUnit, false, true),
                  {"240", "240", "150", "90", "90", "150", "240"},
                  {0, 0, 73, 122, 122, 73, 0},
                  kNone},
        ChartCase{"CityWeekendOnlyForCity",
                  chartOf(tzRegion50, Wochenende, SecondsPerUnit, false, true),
                  {"60", "60", "45", "45", "45", "45", "60"},
                  {146, 146, 158, 158, 158, 158, 146},
                  kNone},
        ChartCase{
            "Service01802Seconds", chartOf(tzWU82, Werktag, SecondsPerUnit), {"unbegrenzt"}, {0}, {false}},
        ChartCase{"Service01802DmPerMinute",
                  chartOf(tzWU82, Wochenende, DmPerMinute),
                  {"0,12 (Zeit unbegrenzt)"},
                  {188},
                  {true}},
        ChartCase{"Service01802DmPerHour",
                  chartOf(tzWU82, Feiertag, DmPerHour),
                  {"0,12 (Zeit unbegrenzt)"},
                  {188},
                  {true}},
        ChartCase{"Service01805SecondsJustNotSmall",
                  chartOf(tzWU85, Werktag, SecondsPerUnit),
                  {"15"},
                  {182},
                  {false}},
        ChartCase{"Service01803DmPerMinute", chartOf(tzWU83, Werktag, DmPerMinute), {"0,24"}, {182}, {false}},
        ChartCase{"Service01908SecondsSmall", chartOf(tzWU98, Werktag, SecondsPerUnit), {"2"}, {193}, {true}},
        ChartCase{"Service01908DmPerHour", chartOf(tzWU98, Werktag, DmPerHour), {"217,80"}, {0}, {false}},
        ChartCase{"Service01901DmPerHour", chartOf(tzWU91, Werktag, DmPerHour), {"72,60"}, {130}, {false}}),
    [](const auto& info) { return info.param.name; });

TEST(Chart, BarsLieOnTheGridAndEndTwoUnitsShort)
{
    const Chart chart = layoutChart(chartOf(tzCity, Werktag, SecondsPerUnit));
    // Twenty units make an hour, so the bars begin at 0, 2, 5, 9, 12, 18 and 21 o'clock.
    const int lefts[7] = {0, 40, 100, 180, 240, 360, 420};
    // Twelve units left of the middle between a bar's start and the next one's: bar 3 gives (180 +
    // 240) / 2 - 12 = 198. The last bar counts up to 482: (420 + 482) / 2 - 12 = 439.
    const int labelX[7] = {8, 58, 128, 198, 288, 378, 439};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(chart.bars[i].rect.left(), lefts[i]) << i;
        // QRect's right() is the last column inside, hence the + 1. Taking 482 as the end of the
        // last bar makes it reach 480, the full width, after the gap of two is subtracted.
        EXPECT_EQ(chart.bars[i].rect.right() + 1, (i < 6 ? lefts[i + 1] : 482) - 2) << i;
        EXPECT_EQ(chart.bars[i].labelPos.x(), labelX[i]) << i;
    }
    const Chart service = layoutChart(chartOf(tzWU85, Werktag, SecondsPerUnit));
    EXPECT_EQ(service.bars[0].rect, QRect(0, 182, 480, 12));
    EXPECT_EQ(service.bars[0].labelPos, QPoint(228, 182));

    // A wider box stretches the grid.
    ChartInputs wide = chartOf(tzCity, Werktag, SecondsPerUnit);
    wide.width = 960;
    EXPECT_EQ(layoutChart(wide).bars[3].rect.left(), 360);
    // The end of the grid doubles from 482 to 964, but the gap stays at two units, which gives
    // 962.
    EXPECT_EQ(layoutChart(wide).bars[6].rect.right() + 1, 962);
}

TEST(Chart, MarkerAndItsLabelSide)
{
    struct
    {
        int h, m;
        // A third of the minutes since midnight, rounded down: 23:59 is 1439 / 3 = 479, still
        // inside the box.
        int x;
        // One unit right of the line until 20:59 and 27 units left of it from 21:00 on, as 420 -
        // 27 = 393, which keeps the text away from the right edge.
        QPoint label;
        const char* text;
    } cases[] = {
        {0, 0, 0, {1, 35}, "00:00"},       {10, 0, 200, {201, 35}, "10:00"},
        {20, 59, 419, {420, 35}, "20:59"}, {21, 0, 420, {393, 35}, "21:00"},
        {23, 59, 479, {452, 35}, "23:59"},
    };
    for (const auto& c : cases) {
        ChartInputs in = chartOf(tzCity, Werktag, SecondsPerUnit);
        in.hour = c.h;
        in.minute = c.m;
        const ChartMarker marker = layoutChart(in).marker;
        EXPECT_EQ(marker.x, c.x) << c.text;
        EXPECT_EQ(marker.labelPos, c.label) << c.text;
        EXPECT_EQ(marker.label, QString::fromLatin1(c.text));
    }
}

TEST(Chart, ZoneOutsideTheListDrawsCityCall)
{
    // A combo box without a selection reports -1; the other two values lie beyond the zones the
    // chart knows.
    for (int zone : {-1, int(tzTOnline), 42}) {
        const Chart chart = layoutChart(chartOf(zone, Werktag, SecondsPerUnit));
        // Seven bars already rule out a service zone, and the check protects the access to bar 2
        // that follows.
        ASSERT_EQ(chart.bars.size(), 7u) << zone;
        // 150 seconds in this bar is City's workday value; the German zone has 22,5 there.
        EXPECT_EQ(chart.bars[2].label, QStringLiteral("150")) << zone;
    }
}

// The seconds view shows the unit that the metering takes at every hour of an
// ordinary working day, Saturday and holiday, with and without the options.
TEST(Chart, SecondsViewAgreesWithTheMetering)
{
    struct Day
    {
        // The metering works out the kind of day from this date, while the chart is told it
        // through kind. The two must describe the same day.
        QDate date;
        int kind;
    } days[] = {
        {QDate(1999, 3, 16), Werktag},    // Tuesday
        {QDate(1999, 3, 20), Wochenende}, // Saturday
        {QDate(1998, 12, 25), Feiertag},  // Friday, a holiday
    };
    for (const Day& day : days)
        for (int zone : {tzCity, tzRegion50, tzRegion200})
            for (int options = 0; options < 4; ++options) {
                // The two low bits run through the four combinations: 1 is CityWeekend alone, 2 is
                // CityPlus alone, 3 is both.
                const bool cityWeekend = options & 1;
                const bool cityPlus = options & 2;
                const Chart chart =
                    layoutChart(chartOf(zone, day.kind, SecondsPerUnit, false, cityWeekend, cityPlus));
                for (int h = 0; h < 24; ++h) {
                    // Finds the bar that covers the hour, at 20 units an hour. For 10 o'clock, 200
                    // lies between the starts 180 and 240, so the search ends at bar 3. The limit
                    // of 6 keeps late hours on the last bar.
                    int bar = 0;
                    while (bar < 6 && DaySegments[bar + 1] <= h * 20)
                        ++bar;
                    // Half past the hour keeps the sample away from the moments at which the
                    // tariff changes.
                    const TariffInputs in{TTariffZone(zone),
                                          datetime::fromQDate(day.date) + datetime::encodeTime(h, 30, 0),
                                          cityWeekend,
                                          cityPlus,
                                          400,
                                          0};
                    // unitLength is a fraction of a day, and 86400 turns it into seconds.
                    const double metered = decideTariff(in).unitLength * 86400;
                    EXPECT_DOUBLE_EQ(
                        QString(chart.bars[bar].label).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                        metered)
                        << day.date.toString().toStdString() << " zone " << zone << " options " << options
                        << " hour " << h;
                }
            }
}

} // namespace
