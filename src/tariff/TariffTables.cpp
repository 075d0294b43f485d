/*
 * Answers questions about the fixed tariff tables: unit lengths as day fractions, whether a date
 * is a holiday or special day, and the letters, hints and texts of zones and periods. The date
 * texts are parsed on first use into one static object that both date checks share. The other
 * lookups mostly index an array by the enum's value, so the text arrays must keep the enum order.
 * Values outside a table give zero, an empty result or nullopt, except that zoneLetter and
 * zoneHint fall back to the service number.
 */
#include "TariffTables.h"

#include <algorithm>
#include <vector>

#include "platform/Formats.h"

namespace {

// The texts carry two-digit years meaning 1998 and 1999.
constexpr int kReferenceYear = 1999;

QDate toDate(const char* text)
{
    const std::optional<QDate> date = fmt::parseDate(QString::fromLatin1(text), kReferenceYear);
    // A text that does not parse stops a debug build; with asserts compiled out it becomes an
    // invalid QDate, which equals no valid date.
    Q_ASSERT(date.has_value());
    return date.value_or(QDate());
}

struct ConvertedDays
{
    std::vector<QDate> holidays;
    std::array<std::array<QDate, 2>, 2> specialRanges;
    std::vector<QDate> specialSingles;
};

// Converted once: the tick asks for every unit and the texts never change.
const ConvertedDays& convertedDays()
{
    static const ConvertedDays days = [] {
        ConvertedDays d;
        for (const char* text : HolidayDates)
            d.holidays.push_back(toDate(text));
        for (std::size_t i = 0; i < SpecialTariffDays.ranges.size(); ++i)
            for (std::size_t j = 0; j < 2; ++j)
                d.specialRanges[i][j] = toDate(SpecialTariffDays.ranges[i][j]);
        for (const char* text : SpecialTariffDays.singles)
            d.specialSingles.push_back(toDate(text));
        return d;
    }();
    return days;
}

bool isZone(TTariffZone zone)
{
    return zone >= tzCity && zone <= tzTOnline;
}

const std::array<const char*, 11> kMenuCaptions = {
    "&City Call",  "Regio Call", "German Call", "01802", "01803",          "01805",
    "01901/2/3/5", "01904/6",    "01907/9",     "01908", "01910 T-Online",
};

const std::array<const char*, 11> kIniValues = {
    "City",        "Region50", "Region200", "01802", "01803", "01805",
    "01901/2/3/5", "01904/6",  "01907/9",   "01908", "01910",
};

const std::array<const char*, 5> kHints = {
    "Mondscheintarif", "Nachttarif", "Freizeittarif", "Vormittagstarif", "Nachmittagstarif",
};

const std::array<const char*, 5> kHolidayHints = {
    "Mondschein-/Feiertagstarif", "Nacht-/Feiertagstarif",       "Freizeit-/Feiertagstarif",
    "Vormittags-/Feiertagstarif", "Nachmittags-/Feiertagstarif",
};

const char kPeriodLetters[] = "M$FVN";

} // namespace

namespace tariff {

double unitLength(int row, TTariffPeriod period)
{
    // The period is unsigned, so an upper bound is enough. Row 1 with tpNacht reads index 1 x 5 +
    // 1 = 6, which is 120 seconds.
    if (row < 0 || row > 5 || period > tpNachmittag) return 0.0;
    return static_cast<double>(UnitSecondsTable[std::size_t(row * 5 + period)] * OneSecond);
}

double serviceUnitLength(TTariffZone zone)
{
    if (zone < tzWU82 || zone > tzWU98) return 0.0;
    return static_cast<double>(ServiceUnitSeconds[std::size_t(zone - tzWU82)] * OneSecond);
}

bool isHoliday(const QDate& date)
{
    const std::vector<QDate>& holidays = convertedDays().holidays;
    // Invalid dates are turned away first, because one would compare equal to a list entry that
    // failed to convert.
    return date.isValid() && std::find(holidays.begin(), holidays.end(), date) != holidays.end();
}

bool isSpecialTariffDay(const QDate& date)
{
    if (!date.isValid()) return false;
    const ConvertedDays& days = convertedDays();
    // Both ends count: 30.12.98 lies in the first range, while 31.12.98 does not and is found
    // among the holidays instead.
    for (const std::array<QDate, 2>& range : days.specialRanges)
        if (date >= range[0] && date <= range[1]) return true;
    return std::find(days.specialSingles.begin(), days.specialSingles.end(), date) !=
           days.specialSingles.end();
}

QChar periodLetter(TTariffPeriod period)
{
    // Index 5 would read the string's terminating zero, hence the check before the lookup.
    if (period > tpNachmittag) return QChar();
    return QLatin1Char(kPeriodLetters[period]);
}

QString periodHint(TTariffPeriod period, bool holidayRow)
{
    if (period > tpNachmittag) return QString();
    return QString::fromLatin1(holidayRow ? kHolidayHints[period] : kHints[period]);
}

QString zoneLetter(TTariffZone zone)
{
    switch (zone) {
    case tzCity:
        return QStringLiteral("C");
    case tzRegion50:
        return QStringLiteral("5");
    case tzRegion200:
        return QStringLiteral("2");
    case tzTOnline:
        return QStringLiteral("T");
    default:
        return QStringLiteral("S");
    }
}

QString zoneHint(TTariffZone zone)
{
    switch (zone) {
    case tzCity:
        return QStringLiteral("CityCall");
    case tzRegion50:
        return QStringLiteral("RegioCall");
    case tzRegion200:
        return QStringLiteral("GermanCall");
    case tzTOnline:
        return QStringLiteral("T-Online");
    default:
        return QStringLiteral("Servicenummer");
    }
}

QString zoneMenuCaption(TTariffZone zone)
{
    return isZone(zone) ? QString::fromLatin1(kMenuCaptions[std::size_t(zone)]) : QString();
}

QString zoneIniValue(TTariffZone zone)
{
    return isZone(zone) ? QString::fromLatin1(kIniValues[std::size_t(zone)]) : QString();
}

std::optional<TTariffZone> zoneFromIniValue(const QString& value)
{
    // The position of the matching text is the zone's value, so "Region200" at index 2 gives
    // tzRegion200.
    for (std::size_t i = 0; i < kIniValues.size(); ++i)
        if (value == QLatin1String(kIniValues[i])) return TTariffZone(i);
    return std::nullopt;
}

std::optional<ProfileTariff> zoneFromProfileChoice(int choice)
{
    // Choices 1 to 10 are the zone plus one, so 4 gives tzWU82. From 11 on that rule ends: 11 is
    // City Call with CityPlus, which pushes T-Online to 12 and its CityPlus form to 13.
    switch (choice) {
    case 11:
        return ProfileTariff{tzCity, true};
    case 12:
        return ProfileTariff{tzTOnline, false};
    case 13:
        return ProfileTariff{tzTOnline, true};
    default:
        if (choice >= 1 && choice <= 10) return ProfileTariff{TTariffZone(choice - 1), false};
        return std::nullopt;
    }
}

QStringList profileTariffItems()
{
    // The order must match the switch in zoneFromProfileChoice; moving an item here would make a
    // stored choice select another tariff.
    return {
        MenuChoice,
        QStringLiteral("City Call"),
        QStringLiteral("Regio Call"),
        QStringLiteral("German Call"),
        QStringLiteral("01802"),
        QStringLiteral("01803"),
        QStringLiteral("01805"),
        QStringLiteral("01901/2/3/5"),
        QStringLiteral("01904/6"),
        QStringLiteral("01907/9"),
        QStringLiteral("01908"),
        QStringLiteral("CityPlus"),
        QStringLiteral("01910 T-Online"),
        QStringLiteral("01910 T-Online + CityPlus"),
    };
}

} // namespace tariff
