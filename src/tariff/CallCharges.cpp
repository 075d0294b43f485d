/*
 * Counts a call's units and minutes and turns them into amounts, countdown and text, without state
 * of its own. The functions that take a non-const record advance it, the others only compute.
 * DiscountUnits is a part of Units, so both must be counted for a step before unitAmount() prices
 * it.
 */
#include "CallCharges.h"

#include <cmath>

#include "platform/Formats.h"

namespace charges {

void countUnit(TCallState& call, bool cityPlusUnit, int cityPlusAllowance)
{
    if (!cityPlusUnit) {
        call.Units += call.UnitsPerStep;
        return;
    }
    call.CityPlusUnits += call.UnitsPerStep;
    call.CityPlusUsed += call.UnitsPerStep;
    // With an allowance of 10, 9 used and a step of 2, CityPlusUsed reaches 11: one unit moves to
    // Units and CityPlusUsed ends at 10.
    if (cityPlusAllowance + 1 == call.CityPlusUsed) {
        call.Units += 1;
        call.CityPlusUsed -= 1;
        call.CityPlusUnits -= 1;
    }
}

void countTenPlus(TCallState& call)
{
    if ((call.Zone == tzRegion50 || call.Zone == tzRegion200) && call.Elapsed >= TenPlusThreshold)
        call.DiscountUnits += call.UnitsPerStep;
}

float unitAmount(const TCallState& call, bool analogLine)
{
    const long double tenPlusPrice = analogLine ? TenPlusPriceAnalog : TenPlusPriceIsdn;
    return static_cast<float>((call.Units - call.DiscountUnits) * UnitPrice +
                              call.DiscountUnits * tenPlusPrice);
}

float chargeOnlineMinutes(TCallState& call)
{
    // Minutes of the whole call, not of the time of day: a call of more than a
    // day goes on paying. Rounded to the millisecond as the shown time is.
    const long long minute = std::llround(call.Elapsed * 86400000.0) / 60000 + 1;
    // At exactly 60 seconds the minute is 60000 / 60000 + 1 = 2, so the second one is already
    // charged.
    if (minute > call.OnlineMinutes) call.OnlineMinutes += 1;
    return static_cast<float>(call.Units * UnitPrice + call.OnlineMinutes * OnlineMinutePrice);
}

double countdownValue(const TCallState& call)
{
    const double r = call.UnitEnd - call.Elapsed;
    return static_cast<float>(r) >= 0.0f ? double(r + OneSecond) : 0.0;
}

double countdownAfterStep(const TCallState& call)
{
    return double(call.UnitEnd - call.Elapsed + OneSecond);
}

QString countdownText(double countdown)
{
    // 90 seconds are "00:01:30" and give "1:30".
    return fmt::hhmmss(countdown).mid(4, 4);
}

bool inWarningTime(double countdown, int warnSeconds)
{
    const DecodedTime t = datetime::decodeTime(countdown);
    return t.minute == 0 && warnSeconds >= t.second;
}

bool amountSignalDue(float amount, const QString& threshold)
{
    const std::optional<double> limit = fmt::parseDecimal(threshold);
    // The margin lets 4.992 reach a threshold of 5.00.
    return limit && double(amount) + 0.009 >= *limit;
}

QString displayText(bool longFormat, const QString& units, const QString& amount, const QString& time,
                    const QString& countdown)
{
    if (longFormat)
        return units + QStringLiteral(" GE / ") + amount + QStringLiteral(" DM / ") + time +
               QStringLiteral(" / ") + countdown;
    return amount + QStringLiteral(" DM / ") + time;
}

} // namespace charges
