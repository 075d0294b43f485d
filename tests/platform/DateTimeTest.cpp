/*
 * Pins the day-number scale, on which whole days count from 30 December 1899 and the fraction is
 * the time of day, and its conversions to and from Qt's types.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace {

TEST(DateTime, EpochAndRoundTrip)
{
    EXPECT_DOUBLE_EQ(datetime::encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(datetime::encodeDate(2000, 1, 1), 36526.0);
    const TDateTime t = datetime::encodeDate(1999, 12, 31) + datetime::encodeTime(21, 15, 7);
    EXPECT_EQ(datetime::toQDate(t), QDate(1999, 12, 31));
    const DecodedTime d = datetime::decodeTime(t);
    EXPECT_EQ(d.hour, 21);
    EXPECT_EQ(d.minute, 15);
    EXPECT_EQ(d.second, 7);
    EXPECT_EQ(datetime::toQDateTime(t), QDateTime(QDate(1999, 12, 31), QTime(21, 15, 7)));
    EXPECT_DOUBLE_EQ(datetime::fromQDateTime(QDateTime(QDate(1999, 12, 31), QTime(21, 15, 7))), t);
}

TEST(DateTime, FractionJustBelowMidnightBelongsToNextDay)
{
    // 1e-10 of a day is about 9 microseconds, finer than QDateTime's milliseconds, so date and
    // time must roll over together.
    const TDateTime t = datetime::encodeDate(1998, 12, 31) + 1.0 - 1e-10;
    EXPECT_EQ(datetime::toQDateTime(t), QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
}

} // namespace
