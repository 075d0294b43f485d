#include "DateTime.h"

#include <cmath>

namespace {
// 30.12.1899 as a Julian day: a constant, so dates can be encoded while other
// files' globals are still being set up.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr long long kMsPerDay = 86400000LL;
} // namespace

namespace datetime {

TDateTime encodeDate(int year, int month, int day)
{
    return fromQDate(QDate(year, month, day));
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / double(kMsPerDay);
}

TDateTime fromQDate(const QDate& date)
{
    return double(date.toJulianDay() - kEpochJulianDay);
}

TDateTime fromQDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    return fromQDate(dt.date()) + encodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

QDate toQDate(TDateTime t)
{
    return QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(std::floor(t)));
}

QDateTime toQDateTime(TDateTime t)
{
    const DecodedTime d = decodeTime(t);
    // A fraction that rounds up to the full day belongs to the next date.
    long long ms = std::llround((t - std::floor(t)) * double(kMsPerDay));
    QDate date = toQDate(t);
    if (ms >= kMsPerDay) date = date.addDays(1);
    return QDateTime(date, QTime(d.hour, d.minute, d.second, d.msec));
}

DecodedTime decodeTime(TDateTime t)
{
    long long ms = std::llround(std::fabs(t - std::trunc(t)) * double(kMsPerDay));
    ms %= kMsPerDay;
    DecodedTime d;
    d.msec = int(ms % 1000);
    ms /= 1000;
    d.second = int(ms % 60);
    ms /= 60;
    d.minute = int(ms % 60);
    d.hour = int(ms / 60);
    return d;
}

double dateOf(TDateTime t)
{
    return std::floor(t);
}

double timeOf(TDateTime t)
{
    return t - std::floor(t);
}

} // namespace datetime
