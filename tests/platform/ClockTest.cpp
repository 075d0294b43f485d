/*
 * Checks that the shared clock follows system time, and that a fake clock replaces it only until
 * its scope ends.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "support/FakeClock.h"

namespace {

TEST(Clock, SystemClockIsNowAndFakeReplacesIt)
{
    // Times count in days, so 5.0 / 86400 allows five seconds between the two readings.
    const double before = datetime::fromQDateTime(QDateTime::currentDateTime());
    const double sys = Clock::instance().now();
    EXPECT_NEAR(sys, before, 5.0 / 86400);
    {
        FakeClock fake(1998, 3, 15, 10, 0, 0);
        EXPECT_EQ(datetime::toQDate(Clock::instance().now()), QDate(1998, 3, 15));
        fake.advanceSeconds(90);
        EXPECT_EQ(datetime::toQDateTime(Clock::instance().now()).time(), QTime(10, 1, 30));
        EXPECT_DOUBLE_EQ(Clock::instance().today(), datetime::encodeDate(1998, 3, 15));
    }
    EXPECT_NEAR(Clock::instance().now(), before, 5.0 / 86400);
}

} // namespace
