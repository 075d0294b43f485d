/*
 * Converts numbers, dates and times to text with fixed separators and back. On the way in, text is
 * trimmed, dates and times are cut at their separator by splitTrimmed(), and digitsOnly() must
 * accept each part before ranges are checked. Text that does not fit gives an empty optional, not
 * a zero or a partial value. parseTime() builds on parseTimeSeconds(), so both accept the same
 * texts.
 */
#include "Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

namespace fmt {

QString amount(double value)
{
    // Infinity and NaN have no integer form, so they must leave before the conversion below.
    if (!std::isfinite(value)) return QString::number(value);
    // The sign is set aside so that halves round away from zero on both sides: 0.125 gives "0,13"
    // and -0.125 gives "-0,13". A tiny negative value keeps its sign and shows "-0,00".
    const bool negative = std::signbit(value);
    const long double magnitude = std::fabs(static_cast<long double>(value));
    // Below this limit the thousandths stay under 1e18, which fits a long long.
    if (magnitude >= 1e15L) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", value);
        return QString::fromLatin1(buf).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // A double has 53 significant bits and 1000 needs 10, so the product is exact
    // in the 64-bit mantissa of long double: floor() gives the exact thousandths.
    const long long thousandths = static_cast<long long>(std::floor(magnitude * 1000.0L));
    long long cents = thousandths / 10;
    // The third decimal alone decides, since the digits after it were cut, not rounded. The double
    // nearest 2.675 lies just below it: 2674 thousandths, 267 cents, remainder 4, hence "2,67".
    if (thousandths % 10 >= 5) ++cents;
    QString text = QString::number(cents / 100) + QLatin1Char(',') +
                   QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (negative) text.prepend(QLatin1Char('-'));
    return padLeft(text, 2);
}

QString int3(int value)
{
    return padLeft(QString::number(value), 3);
}

QString padLeft(const QString& text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString hhmmss(TDateTime t)
{
    const DecodedTime d = datetime::decodeTime(t);
    return QStringLiteral("%1:%2:%3")
        .arg(d.hour, 2, 10, QLatin1Char('0'))
        .arg(d.minute, 2, 10, QLatin1Char('0'))
        .arg(d.second, 2, 10, QLatin1Char('0'));
}

QString ddmmyyyy(const QDate& date)
{
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString ddMMyy(const QDate& date)
{
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString weekdayAbbrev(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7; an invalid date has day 0 and gives an empty name.
    return QLocale::system().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

namespace {

// Splits at sep into at most N trimmed parts; the number of parts, or -1 when
// there are more than N.
template <int N> int splitTrimmed(QStringView text, QChar sep, QStringView (&parts)[N])
{
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(sep, from);
        // Checked before storing, so a surplus part ends the split instead of writing past the
        // array: with N = 3, "1:2:3:4" stops at the fourth part.
        if (count == N) return -1;
        parts[count++] = text.sliced(from, (at < 0 ? text.size() : at) - from).trimmed();
        // The rest after the last separator counts as a part even when empty: "12:30:" has three,
        // and digitsOnly() then refuses the last.
        if (at < 0) return count;
        from = at + 1;
    }
}

// A part of 1 to maxDigits ASCII digits; no sign, no blank inside.
std::optional<int> digitsOnly(QStringView part, int maxDigits)
{
    // The length limit also keeps the sum below from overflowing; callers pass 4 at most.
    if (part.isEmpty() || part.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QDate> parseDate(QStringView text, int referenceYear)
{
    QStringView parts[3];
    if (splitTrimmed(text.trimmed(), QLatin1Char('.'), parts) != 3) return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> v = digitsOnly(parts[i], 4);
        if (!v) return std::nullopt;
        values[i] = *v;
        // Goes by the digits written, not the value: with reference year 2024, "5" becomes 2005
        // and "99" becomes 2099, while "0099" stays 99.
        if (i == 2 && parts[i].size() <= 2) values[i] += referenceYear / 100 * 100;
    }
    // Day and month ranges are left to QDate, which refuses 31.2. in any year.
    const QDate date(values[2], values[1], values[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<int> parseTimeSeconds(QStringView text)
{
    QStringView parts[3];
    const int count = splitTrimmed(text.trimmed(), QLatin1Char(':'), parts);
    if (count < 2) return std::nullopt;
    // Seconds may be left out and then stay 0: "7:05" gives 7 * 3600 + 5 * 60 = 25500.
    int values[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const std::optional<int> v = digitsOnly(parts[i], 2);
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59) return std::nullopt;
    return values[0] * 3600 + values[1] * 60 + values[2];
}

std::optional<TDateTime> parseTime(QStringView text)
{
    const std::optional<int> s = parseTimeSeconds(text);
    if (!s) return std::nullopt;
    return datetime::encodeTime(*s / 3600, *s / 60 % 60, *s % 60);
}

std::optional<double> parseDecimal(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('.'))) return std::nullopt;
    QVarLengthArray<QChar, 64> buf(t.begin(), t.end());
    std::replace(buf.begin(), buf.end(), QChar(u','), QChar(u'.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(QStringView(buf.data(), buf.size()), &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<int> parseInt(QStringView text)
{
    bool ok = false;
    // Fails on a number outside the range of int as well as on other text.
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString general(double value, int digits)
{
    char buf[64];
    // If the C locale already writes a comma, the replacement below finds nothing to change.
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    return QString::fromLatin1(buf).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace fmt
