#pragma once

#include <optional>

#include <QString>

#include "tariff/CallState.h"

// The charge arithmetic of a call, free of any window: the meter counts the
// running call with it, the log analysis prices logged calls again.
namespace charges {

// Counts one unit step of UnitsPerStep units, normally or from the CityPlus
// allowance. A step of two units that finds only one left in the allowance
// moves one unit to the normal price.
void countUnit(TCallState& call, bool cityPlusUnit, int cityPlusAllowance);

// 10Plus: in Regio and German Call the units after ten minutes online count at
// the discount price.
void countTenPlus(TCallState& call);

// Amount of the charged units in DM, as the display keeps it (32-bit float).
float unitAmount(const TCallState& call, bool analogLine);

// T-Online: charges the started online minute (at most one per tick); returns
// the amount with the minute charge.
float chargeOnlineMinutes(TCallState& call);

// Countdown value before a possible unit step: UnitEnd - Elapsed + 1 s while the
// unit has time left (compared in single precision), else 0.
double countdownValue(const TCallState& call);
// The countdown after a unit step, unclamped.
double countdownAfterStep(const TCallState& call);
// "m:ss": characters 5 to 8 of the value as hh:mm:ss.
QString countdownText(double countdown);

// Whether the countdown is inside the warning time. warnSeconds < 0 never warns.
bool inWarningTime(double countdown, int warnSeconds);

// The amount signal is due when the unit amount reaches the threshold (a text
// like "05,00"); a threshold that is not a number never triggers.
bool amountSignalDue(float amount, const QString& threshold);

// Tooltip and title text of a running call.
QString displayText(bool longFormat, const QString& units, const QString& amount, const QString& time,
                    const QString& countdown);

} // namespace charges
