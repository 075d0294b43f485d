#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "auswertix/CallLog.h"
#include "auswertix/Totals.h"
#include "tariff/TariffTables.h"

// The settings a call was metered under. The log does not keep them: the
// analysis takes them from the settings file.
struct PricingSettings
{
    bool cityPlus = false;
    bool cityWeekend = false;
    bool analog = true;    // line type, for the 10Plus price
    bool bundling = false; // ISDN channel bundling: two units a step
    int cityPlusAllowance = 400;
    int startDay = 1; // first day of a billing month
};

// What the meter would have shown at the end of a call.
struct CallPrice
{
    int units = 0;     // units shown (CityPlus units included)
    int64_t cents = 0; // amount shown, in pfennigs
    int cityPlusUnits = 0;
    QChar tariff; // letter of the last unit
};

// The zone a log letter names; nullopt for "S" (which service number is not
// written down), the obsolete "F" and anything else.
std::optional<TTariffZone> zoneOfLetter(char letter);
// Why an entry of that letter cannot be priced again.
QString notRepriceableReason(char letter);

// Where a moment of the call falls within the second the log writes it to.
// The meter counts a unit on the first tick after the previous one ran out,
// so a unit begins up to a second after its predecessor ended; the log keeps
// the start and the online time in whole seconds.
struct Timing
{
    double startFraction = 0.5; // of the start second
    double tickLag = 0.5;       // from a unit's end to the tick that counts the next
    double endFraction = 0.5;   // of the last second of the online time
};

// Prices one call again with the meter's tariff decision and charge arithmetic.
// cityPlusUsed is the count of CityPlus units in the billing period before the
// call; the call's CityPlus units are added to it. With unitsAbove, pricing
// stops once the units pass it: only "more than that" is known then.
CallPrice priceCall(const CallRecord& call, TTariffZone zone, const PricingSettings& settings,
                    int& cityPlusUsed, const Timing& timing = {}, int unitsAbove = -1);

struct Difference
{
    int line = 0;
    int32_t julianDay = 0;
    int32_t login = 0;
    int loggedUnits = 0;
    int units = 0;
    int64_t loggedCents = 0;
    int64_t cents = 0;
};

struct NotRepriced
{
    int line = 0;
    int32_t julianDay = 0;
    int32_t login = 0;
    int loggedUnits = 0;
    int64_t loggedCents = 0;
    QString reason;
};

struct RepricingResult
{
    int checked = 0; // entries priced again
    std::vector<Difference> differences;
    std::vector<NotRepriced> notRepriced;
};

// Prices every entry again in file order, the CityPlus count starting at 0 in
// each billing month. An entry differs when no moment within the logged
// seconds gives the logged units and amount; the listed values are those of
// the middle of the seconds. Only entries within the range are counted and
// listed; those before it still use up CityPlus units of their billing month.
RepricingResult repriceLog(const CallLog& log, const PricingSettings& settings, const DayRange& range = {});

// The same calls under other settings or another zone.
struct WhatIf
{
    std::optional<TTariffZone> zone; // nullopt: each call's own zone
    PricingSettings settings;
};

struct WhatIfRow
{
    QString key; // billing period
    int calls = 0;
    int64_t paidCents = 0;
    int64_t cents = 0;
    int notPriced = 0; // calls whose own zone cannot be priced: counted as paid
};

struct WhatIfTable
{
    std::vector<WhatIfRow> rows;
    WhatIfRow sum;
};

// Per billing month, of the calls within the range (CityPlus counted as in repriceLog).
WhatIfTable whatIfTotals(const CallLog& log, const WhatIf& whatIf, const DayRange& range = {});
