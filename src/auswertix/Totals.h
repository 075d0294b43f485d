#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "auswertix/CallLog.h"

// What the totals are grouped by. The order is that of the window's choice.
enum class Grouping
{
    Abrechnung, // billing months, from the CityPlus start day on
    Monat,
    Woche,
    Tag,
    Zone,
    Tarif,
    Verbindung
};

// The word of the command line ("abrechnung", "monat", ...) and back.
QString groupingWord(Grouping g);
std::optional<Grouping> groupingFromWord(const QString& word);
// The title of the first column: "Abrechnungszeitraum", "Monat", "Woche", "Tag", "Zone", "Tarif",
// "Verbindung".
QString groupingTitle(Grouping g);
// The captions of the window's choice, in the order of Grouping.
QStringList groupingCaptions();

// The billing period a day belongs to: it begins on the start day of its month
// (the month's last day where the month is shorter) and ends the day before the
// next one begins.
struct BillingPeriod
{
    QDate first;
    QDate last;
};
BillingPeriod billingPeriodOf(const QDate& day, int startDay);

// A range of days, both ends included; an empty end is open.
struct DayRange
{
    QDate from;
    QDate to;
    bool contains(int32_t julianDay) const
    {
        return (!from.isValid() || julianDay >= from.toJulianDay()) &&
               (!to.isValid() || julianDay <= to.toJulianDay());
    }
};

struct TotalsRow
{
    QString key;
    int calls = 0;
    int64_t seconds = 0;
    int64_t units = 0;
    int64_t cents = 0;
};

struct TotalsTable
{
    Grouping grouping = Grouping::Monat;
    std::vector<TotalsRow> rows; // periods in time order; zones, tariffs and names by their key
    TotalsRow sum;               // key "Summe"
};

TotalsTable computeTotals(const CallLog& log, Grouping grouping, int startDay, const DayRange& range = {});

// The average amount per call in whole pfennigs, rounded half away from zero; 0 without calls.
int64_t averageCents(const TotalsRow& row);
