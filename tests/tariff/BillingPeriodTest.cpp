/*
 * Checks how the start of the next billing period follows from a saved date and a day of the
 * month, and from which date the old period counts as over.
 */
#include <gtest/gtest.h>

#include "tariff/BillingPeriod.h"

namespace {

TEST(BillingPeriod, NextStart)
{
    // The next start lies strictly after the saved date: day 15 saved on 15 March gives 15 April,
    // not the same day.
    const struct
    {
        QDate saved;
        int day;
        QDate next;
    } cases[] = {
        {QDate(1999, 3, 15), 1, QDate(1999, 4, 1)},
        {QDate(1999, 3, 15), 20, QDate(1999, 3, 20)},
        {QDate(1999, 3, 15), 15, QDate(1999, 4, 15)},
        {QDate(1998, 12, 31), 5, QDate(1999, 1, 5)},
        {QDate(1998, 12, 15), 20, QDate(1998, 12, 20)},
        {QDate(1998, 12, 20), 20, QDate(1999, 1, 20)},
        // Days the month lacks count as its last day.
        {QDate(1999, 1, 31), 31, QDate(1999, 2, 28)},
        {QDate(2000, 1, 31), 30, QDate(2000, 2, 29)},
        {QDate(1999, 2, 10), 30, QDate(1999, 2, 28)},
        {QDate(1999, 2, 28), 30, QDate(1999, 3, 30)},
        {QDate(1999, 4, 30), 31, QDate(1999, 5, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startup::nextBillingPeriodStart(c.saved, c.day), c.next)
            << c.saved.toString().toStdString() << " day " << c.day;
    // The start day itself already belongs to the new period: day 1 gives 1 April, so 31 March is
    // still inside the old one.
    EXPECT_TRUE(startup::billingPeriodOver(QDate(1999, 3, 15), 1, QDate(1999, 4, 1)));
    EXPECT_FALSE(startup::billingPeriodOver(QDate(1999, 3, 15), 1, QDate(1999, 3, 31)));
    EXPECT_TRUE(startup::billingPeriodOver(QDate(1999, 3, 15), 20, QDate(1999, 6, 1)));
}

} // namespace
