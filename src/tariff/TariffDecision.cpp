#include "TariffDecision.h"

#include <cmath>

namespace {

constexpr long long kMsPerDay = 86400000LL;

bool isTimeOfDayZone(TTariffZone zone)
{
    return zone == tzCity || zone == tzTOnline;
}

TTariffPeriod weekendPeriod(TTariffZone zone, int h, bool holiday, bool special, bool weekend,
                            bool cityWeekend)
{
    TTariffPeriod p;
    if (h < 5 || h > 20)
        p = tpMondschein;
    else if (zone == tzRegion200 && (holiday || special))
        p = tpMondschein;
    else if (special && h >= 9 && h <= 17)
        p = tpMondschein;
    else
        p = tpFreizeit;
    // Only Regio and German Call reach this scheme on a working special day.
    if (special && !weekend && h >= 2 && h <= 5) p = tpNacht;
    if (cityWeekend && isTimeOfDayZone(zone)) p = tpMondschein;
    return p;
}

TTariffPeriod workdayPeriod(int h)
{
    if (h >= 21 || h <= 1) return tpMondschein;
    if (h <= 4) return tpNacht;
    if (h <= 8) return tpFreizeit;
    if (h <= 11) return tpVormittag;
    if (h <= 17) return tpNachmittag;
    return tpFreizeit;
}

} // namespace

TariffDecision decideTariff(const TariffInputs& in)
{
    // Only the hour counts: a unit that begins at 20:59:59 is a Freizeit unit for its whole length.
    const int h = datetime::decodeTime(in.now).hour;

    if (in.zone >= tzWU82 && in.zone <= tzWU98)
        return {tpMondschein,
                QStringLiteral("S"),
                QStringLiteral("Servicenummer"),
                tariff::serviceUnitLength(in.zone),
                false,
                true};

    // The hour is read after rounding to the millisecond, so a moment that rounds up to
    // midnight belongs to the next day as well (as toQDateTime does, without its time zone cost).
    QDate today = datetime::toQDate(in.now);
    if (std::llround(datetime::timeOf(in.now) * kMsPerDay) >= kMsPerDay) today = today.addDays(1);
    const bool holiday = tariff::isHoliday(today);
    const bool special = tariff::isSpecialTariffDay(today);
    const bool weekend = today.dayOfWeek() >= Qt::Saturday;
    const bool regioOrGerman = in.zone == tzRegion50 || in.zone == tzRegion200;

    const TTariffPeriod p = holiday || weekend || (special && regioOrGerman)
                                ? weekendPeriod(in.zone, h, holiday, special, weekend, in.cityWeekend)
                                : workdayPeriod(h);

    // A zone outside the known ones (no zone item checked) is metered on the City Call row.
    int row = in.zone == tzRegion50 ? 1 : in.zone == tzRegion200 ? 2 : 0;
    const bool holidayRow = holiday || (special && in.zone == tzRegion200);
    if (holidayRow) row += 3;

    TariffDecision d{p, QString(), tariff::periodHint(p, holidayRow), 0.0, false, false};

    if (in.cityPlus && p != tpMondschein && isTimeOfDayZone(in.zone) && h >= 5 && h <= 20 &&
        in.cityPlusAllowance > in.cityPlusUsed) {
        d.caption = QStringLiteral("P");
        d.hint = QStringLiteral("CityPlus-Tarif");
        d.unitLength = CityPlusUnitSeconds;
        d.cityPlusUnit = true;
        return d;
    }

    d.caption = tariff::periodLetter(p);
    if (row == 2 && h >= 5 && h <= 20 && weekend)
        d.unitLength = GermanWeekendUnitSeconds;
    else
        d.unitLength = tariff::unitLength(row, p);
    return d;
}
