#pragma once

#include <QString>

#include "platform/DateTime.h"
#include "tariff/TariffTables.h"

// Everything the choice of a unit's tariff depends on, read at the moment the unit begins.
struct TariffInputs
{
    TTariffZone zone;
    TDateTime now;
    bool cityWeekend;      // MnuCityWeekend checked
    bool cityPlus;         // MnuCityPlus checked
    int cityPlusAllowance; // units per billing period (EdtCPEinheiten)
    int cityPlusUsed;
};

// The unit that begins: its period, the tariff label's caption and hint, and its
// length as a day fraction. The caller moves UnitEnd on by unitLength.
struct TariffDecision
{
    TTariffPeriod period; // meaningless for service zones (tpMondschein there)
    QString caption;      // "M", "$", "F", "V", "N", "S" (service number) or "P" (CityPlus)
    QString hint;
    double unitLength;
    bool cityPlusUnit; // caption is "P"
    bool serviceZone;  // caption is "S"
};

TariffDecision decideTariff(const TariffInputs& in);
