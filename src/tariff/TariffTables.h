#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/DateTime.h"

// The fixed Telekom tariff data of 1998/99. Nothing here is read from a file or
// editable: the program meters exactly these tables.

// The order is load-bearing: it indexes the service table (zone - 3), 0..2 and 10
// are metered by time of day, and a profile's tariff choice is the zone plus one.
enum TTariffZone : int32_t
{
    tzCity = 0,
    tzRegion50,
    tzRegion200,
    tzWU82,
    tzWU83,
    tzWU85,
    tzWU91,
    tzWU94,
    tzWU97,
    tzWU98,
    tzTOnline
};

// Column order of UnitSecondsTable and index into the letter string "M$FVN".
enum TTariffPeriod : uint8_t
{
    tpMondschein = 0,
    tpNacht,
    tpFreizeit,
    tpVormittag,
    tpNachmittag
};

// Seconds per unit, row x 5 + period. Rows 0..2 are City Call (and T-Online),
// Regio Call and German Call; rows 3..5 the same zones on a holiday row.
inline constexpr std::array<float, 30> UnitSecondsTable = {
    240, 240, 150,  90, 90, //
    60,  120, 45,   26, 30, //
    36,  120, 22.5, 13, 14, //
    240, 240, 150,  90, 90, //
    60,  120, 45,   36, 36, //
    36,  120, 36,   36, 36,
};

// Seconds per unit of the service numbers 01802 .. 01908, indexed by zone - 3;
// they do not depend on the time or the kind of day.
inline constexpr std::array<float, 7> ServiceUnitSeconds = {100, 30, 15, 6, 9, 3, 2};

// Day fractions, despite the names: one CityPlus unit (90 s) and one German Call
// unit at weekend daytime off the holiday row (30 s).
inline constexpr double CityPlusUnitSeconds = 90.0 / 86400.0;
inline constexpr double GermanWeekendUnitSeconds = 30.0 / 86400.0;

// Public holidays in the short date format; the two-digit years are 1998 and 1999.
inline constexpr std::array<const char*, 20> HolidayDates = {
    "10.04.98", "13.04.98", "01.05.98", "21.05.98", "01.06.98", "03.10.98", "24.12.98",
    "25.12.98", "26.12.98", "31.12.98", "01.01.99", "02.04.99", "05.04.99", "01.05.99",
    "24.05.99", "03.10.99", "24.12.99", "25.12.99", "26.12.99", "31.12.99",
};

// Days on which Regio and German Call are metered as on a holiday: two ranges
// (both ends included) and six single days.
struct TSpecialTariffDays
{
    std::array<std::array<const char*, 2>, 2> ranges;
    std::array<const char*, 6> singles;
};

inline constexpr TSpecialTariffDays SpecialTariffDays = {
    {{{"27.12.98", "30.12.98"}, {"27.12.99", "30.12.99"}}},
    {"11.4.98", "3.4.98", "12.4.98", "4.4.99", "31.5.98", "23.5.98"},
};

// Prices in DM.
inline constexpr long double UnitPrice = 0.121L;
inline constexpr long double TenPlusPriceAnalog = 0.109L;
inline constexpr long double TenPlusPriceIsdn = 0.085L;
inline constexpr long double OnlineMinutePrice = 0.05L;

// Ten minutes of online time, after which Regio and German Call units get the 10Plus price.
inline constexpr long double TenPlusThreshold = 10.0L / 1440;

namespace tariff {

// A profile's choice of tariff or log file that leaves it to the popup menu.
inline const QString MenuChoice = QStringLiteral("(Kontextmenü)");

// Unit length of a tariff row (0..5) and period as a day fraction; 0 outside the table.
double unitLength(int row, TTariffPeriod period);

// Unit length of a service-number zone (01802 .. 01908) as a day fraction; 0 for
// zones that are not service numbers.
double serviceUnitLength(TTariffZone zone);

bool isHoliday(const QDate& date);
bool isSpecialTariffDay(const QDate& date);

// Tariff label letter of a period: "M", "$" (night), "F", "V", "N".
QChar periodLetter(TTariffPeriod period);
// Tooltip of the tariff label; holidayRow gives the "-/Feiertagstarif" form.
QString periodHint(TTariffPeriod period, bool holidayRow);

// Zone label letter and hint; every zone that is not City, Regio, German Call or
// T-Online (also an unset zone) counts as a service number.
QString zoneLetter(TTariffZone zone);
QString zoneHint(TTariffZone zone);

// Popup-menu caption and settings-file value; empty for a value outside 0..10.
QString zoneMenuCaption(TTariffZone zone);
QString zoneIniValue(TTariffZone zone);
// Exact, case-sensitive inverse of zoneIniValue.
std::optional<TTariffZone> zoneFromIniValue(const QString& value);

// The tariff a connection profile asks for (index of CbxTarif).
struct ProfileTariff
{
    TTariffZone zone;
    bool cityPlus;
};

// nullopt for 0 "(Kontextmenü)" (the menu decides) and for indices outside 0..13.
std::optional<ProfileTariff> zoneFromProfileChoice(int choice);
// The 14 item texts of CbxTarif, index = profile tariff choice.
QStringList profileTariffItems();

} // namespace tariff
