/*
 * Checks the arithmetic behind a call's cost and display: units, the discount after ten minutes,
 * online minutes, the countdown, the two thresholds and the finished text. The tests fill a
 * TCallState by hand or pass plain values straight to the charges functions, so no clock or window
 * is involved. Times go in through seconds(), and several amounts are compared as formatted text,
 * which puts their rounding under test as well.
 */
#include <gtest/gtest.h>

#include "tariff/CallCharges.h"
#include "platform/Formats.h"

namespace {

// Converts to the fraction of a day in which Elapsed and UnitEnd are kept. The result is rounded
// to double, which decides the cases that lie exactly on a threshold.
double seconds(double s)
{
    return double(s * OneSecond);
}

TEST(CallCharges, CountUnitNormalAndFromAllowance)
{
    struct Case
    {
        const char* what;
        int perStep;
        bool cityPlus;
        int used;
        int units, cityPlusUnits, usedAfter;
    };
    const Case cases[] = {
        {"normal unit", 1, false, 0, 1, 0, 0},
        {"bundled normal unit", 2, false, 10, 2, 0, 10},
        {"CityPlus unit", 1, true, 10, 0, 1, 11},
        {"bundled CityPlus unit", 2, true, 10, 0, 2, 12},
        // 399 of 400 with bundling: only one unit left, the other is charged normally.
        {"bundled step at the end of the allowance", 2, true, 399, 1, 1, 400},
        {"single step to the last unit", 1, true, 399, 0, 1, 400},
    };
    for (const Case& c : cases) {
        // A new call for each case, so the expected Units and CityPlusUnits are what one step
        // adds; only CityPlusUsed brings in earlier use.
        TCallState call;
        call.UnitsPerStep = c.perStep;
        call.CityPlusUsed = c.used;
        charges::countUnit(call, c.cityPlus, 400);
        EXPECT_EQ(call.Units, c.units) << c.what;
        EXPECT_EQ(call.CityPlusUnits, c.cityPlusUnits) << c.what;
        EXPECT_EQ(call.CityPlusUsed, c.usedAfter) << c.what;
    }
}

TEST(CallCharges, TenPlusOnlyInRegioAndGermanCallAfterTenMinutes)
{
    for (TTariffZone zone : {tzCity, tzRegion50, tzRegion200, tzTOnline, tzWU85}) {
        for (double s : {599.9, 600.0, 600.01, 601.0}) {
            TCallState call;
            call.Zone = zone;
            // Two units per step show that the discount counts units, not steps.
            call.UnitsPerStep = 2;
            call.Elapsed = seconds(s);
            charges::countTenPlus(call);
            // The threshold is the extended-precision 10/1440, which no double
            // reaches exactly: 600 s as a double lies just below it, so the
            // first discounted unit is the first step after 00:10:00.
            const bool expected = (zone == tzRegion50 || zone == tzRegion200) && s > 600;
            EXPECT_EQ(call.DiscountUnits, expected ? 2 : 0) << zone << " at " << s;
        }
    }
}

TEST(CallCharges, AmountWithTenPlusAsTheDisplayShowsIt)
{
    TCallState call;
    call.Units = 20;
    call.DiscountUnits = 5;
    // 20 units at 0.121 make 2.42. The flag selects how much the five discounted units take off:
    // about 0.06 when true, about 0.18 when false.
    EXPECT_EQ(fmt::amount(charges::unitAmount(call, true)).toStdString(), "2,36");
    EXPECT_EQ(fmt::amount(charges::unitAmount(call, false)).toStdString(), "2,24");
    call.Units = 5;
    call.DiscountUnits = 0;
    EXPECT_EQ(fmt::amount(charges::unitAmount(call, true)).toStdString(), "0,61");
    call.Units = 65;
    // 65 x 0.121 is 7.865 and 5 x 0.121 is 0.605, both halfway between two pfennigs. In single
    // precision the first lies just below the half and the second just above, which fits 7,86 here
    // and 0,61 before.
    EXPECT_EQ(fmt::amount(charges::unitAmount(call, true)).toStdString(), "7,86");
}

TEST(CallCharges, TOnlineChargesEachStartedMinuteOncePerTick)
{
    TCallState call;
    call.Zone = tzTOnline;
    call.Units = 1;
    call.Elapsed = seconds(0.3);
    // One unit of 0.121 plus 0.05 for the first started minute is 0.171; the second minute makes
    // it 0.221.
    EXPECT_EQ(fmt::amount(charges::chargeOnlineMinutes(call)).toStdString(), "0,17");
    call.Elapsed = seconds(59.9);
    charges::chargeOnlineMinutes(call);
    EXPECT_EQ(call.OnlineMinutes, 1);
    // The second minute starts at exactly 60 s, not after it.
    call.Elapsed = seconds(60);
    EXPECT_EQ(fmt::amount(charges::chargeOnlineMinutes(call)).toStdString(), "0,22");
    EXPECT_EQ(call.OnlineMinutes, 2);
    // After a stall of five minutes the minutes catch up one per tick.
    call.Elapsed = seconds(6 * 60);
    charges::chargeOnlineMinutes(call);
    EXPECT_EQ(call.OnlineMinutes, 3);
    charges::chargeOnlineMinutes(call);
    EXPECT_EQ(call.OnlineMinutes, 4);
}

TEST(CallCharges, TOnlineMinutesGoOnAfterADayOnline)
{
    TCallState call;
    call.Zone = tzTOnline;
    call.OnlineMinutes = 24 * 60;
    call.Elapsed = seconds(24 * 3600 + 5);
    charges::chargeOnlineMinutes(call);
    EXPECT_EQ(call.OnlineMinutes, 24 * 60 + 1) << "the 1441st minute has started";
    // Beyond the 16 bits of a minute count, too: 50 days online.
    call.OnlineMinutes = 50 * 24 * 60;
    call.Elapsed = seconds(50 * 24 * 3600.0 + 30);
    charges::chargeOnlineMinutes(call);
    EXPECT_EQ(call.OnlineMinutes, 50 * 24 * 60 + 1);
}

TEST(CallCharges, CountdownOfANinetySecondUnit)
{
    TCallState call;
    call.UnitEnd = seconds(90);
    // The text shows the whole seconds left plus one: 90 s left give 1:31, 89.5 s give 1:30, and 0
    // s still give 0:01. Only past the unit's end does it read 0:00, and it stays there.
    const struct
    {
        double elapsed;
        const char* text;
    } cases[] = {{0.0, "1:31"},    {0.5, "1:30"},  {1.0, "1:30"},    {1.001, "1:29"}, {89.5, "0:01"},
                 {89.999, "0:01"}, {90.0, "0:01"}, {90.001, "0:00"}, {95.0, "0:00"}};
    for (const auto& c : cases) {
        call.Elapsed = seconds(c.elapsed);
        EXPECT_EQ(charges::countdownText(charges::countdownValue(call)).toStdString(), c.text) << c.elapsed;
    }
    // After a step the next unit starts where the last ended: no drift from a late tick.
    call.Elapsed = seconds(90.7);
    call.UnitEnd += seconds(90);
    // The unit now ends at 180 s, so 89.3 s are left and the text is 1:30; counted from the late
    // tick at 90.7 s it would be 1:31.
    EXPECT_EQ(charges::countdownText(charges::countdownAfterStep(call)).toStdString(), "1:30");
    // Still behind after a long stall: the unclamped text is not "0:00", the
    // next tick's countdown is, so one more unit follows.
    call.Elapsed = seconds(400);
    EXPECT_NE(charges::countdownText(charges::countdownAfterStep(call)).toStdString(), "0:00");
    EXPECT_EQ(charges::countdownText(charges::countdownValue(call)).toStdString(), "0:00");
}

TEST(CallCharges, WarningTime)
{
    // Inside means from 0 up to and including the warning time. 75 s must stay outside although
    // its text, 1:15, also ends in 15, and a warning time of -1 does not match.
    const struct
    {
        double countdown;
        int warn;
        bool inside;
    } cases[] = {{16, 15, false}, {15, 15, true},  {1, 15, true}, {0, 15, true},
                 {75, 15, false}, {15, -1, false}, {5, 0, false}, {0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(charges::inWarningTime(seconds(c.countdown), c.warn), c.inside)
            << c.countdown << "/" << c.warn;
}

TEST(CallCharges, AmountSignalThreshold)
{
    EXPECT_FALSE(charges::amountSignalDue(4.84f, "05,00"));
    EXPECT_FALSE(charges::amountSignalDue(4.96f, "05,00"));
    EXPECT_TRUE(charges::amountSignalDue(5.08f, "05,00"));
    EXPECT_TRUE(charges::amountSignalDue(5.0f, "05,00"));
    EXPECT_TRUE(charges::amountSignalDue(float(5 * 0.121L), "00,50")); // 0.605
    // An amount slightly short of the limit already counts: 0.4911 is 0.0089 below 0.50 and is
    // due, while 0.484, 0.016 below, is not.
    EXPECT_TRUE(charges::amountSignalDue(0.4911f, "00,50"));
    EXPECT_FALSE(charges::amountSignalDue(float(4 * 0.121L), "00,50")); // 0.484
    // A limit without digits keeps the signal off, however high the amount.
    EXPECT_FALSE(charges::amountSignalDue(100.0f, "  ,  "));
}

TEST(CallCharges, DisplayTexts)
{
    EXPECT_EQ(charges::displayText(true, "3", "0,36", "00:03:12", "0:58").toStdString(),
              "3 GE / 0,36 DM / 00:03:12 / 0:58");
    // With the flag off, the same arguments give only amount and duration; units and countdown are
    // dropped.
    EXPECT_EQ(charges::displayText(false, "3", "0,36", "00:03:12", "0:58").toStdString(),
              "0,36 DM / 00:03:12");
}

} // namespace
