#pragma once

#include <cstdint>

#include <QString>

#include "platform/DateTime.h"
#include "tariff/TariffTables.h"

// The record of the metered call: one instance for the whole run. Reset when a
// call starts, advanced by the tick, left as it was after the call ends so the
// window keeps showing the last call's figures.
struct TCallState
{
    bool Online = false;
    bool LogEnabled = true;
    bool ManualCall = false;
    bool AmountSignalDone = false;
    QString ConnectionName;
    QString LastConnectionName;
    QString LogFileName;
    QString MenuLogFileName;
    int32_t CityPlusUsed = 0;
    TDateTime CityPlusDate = 0;
    TTariffZone Zone = tzCity;
    double UnitLength = 0;
    double UnitEnd = 0;
    TDateTime StartTime = 0;
    double Elapsed = 0;
    int32_t Units = 0;
    int32_t CityPlusUnits = 0;
    int32_t DiscountUnits = 0;
    int32_t OnlineMinutes = 0;
    int32_t UnitsPerStep = 0;
    bool CityPlusAtStart = false;
};
