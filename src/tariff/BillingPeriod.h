#pragma once

#include <QDate>

// The billing period of the bill, which begins on the "StartTag" of a month: the
// meter resets the CityPlus count when one is over, the analysis sums by it.
namespace startup {

// The first day of the billing period that follows the given day (for the
// meter, the day of the last save). A billing day the month lacks counts as
// its last day.
QDate nextBillingPeriodStart(const QDate& lastSave, int billingDay);

// Whether a new billing period has begun by today.
bool billingPeriodOver(const QDate& lastSave, int billingDay, const QDate& today);

} // namespace startup
