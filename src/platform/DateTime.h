#pragma once

#include <QDate>
#include <QDateTime>

// Moments and durations are day fractions counted from 30.12.1899, as the old
// file formats and the tariff arithmetic expect: 1.0 is one day.
using TDateTime = double;

// One second as a day fraction, in extended precision as the unit arithmetic needs.
inline constexpr long double OneSecond = 1.0L / 86400.0L;

struct DecodedTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

namespace datetime {

TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int msec = 0);
TDateTime fromQDate(const QDate& date);
TDateTime fromQDateTime(const QDateTime& dt);
QDate toQDate(TDateTime t);
QDateTime toQDateTime(TDateTime t);

// Time of day of a day fraction, rounded to the millisecond first (so 0.9999 s
// short of a second reads as that second) and wrapped into 0..23 hours.
DecodedTime decodeTime(TDateTime t);

// Whole days (the date part) and the fraction (the time part).
double dateOf(TDateTime t);
double timeOf(TDateTime t);

} // namespace datetime
