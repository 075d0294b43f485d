#include "BillingPeriod.h"

#include <algorithm>

namespace startup {

QDate nextBillingPeriodStart(const QDate& lastSave, int billingDay)
{
    // A billing day the month lacks is that month's last day, also when deciding
    // whether the save lies on or after the start of its month's period.
    const auto dayIn = [billingDay](int y, int m) {
        return std::clamp(billingDay, 1, QDate(y, m, 1).daysInMonth());
    };
    int year = lastSave.year();
    int month = lastSave.month();
    if (dayIn(year, month) <= lastSave.day()) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return QDate(year, month, dayIn(year, month));
}

bool billingPeriodOver(const QDate& lastSave, int billingDay, const QDate& today)
{
    return today >= nextBillingPeriodStart(lastSave, billingDay);
}

} // namespace startup
