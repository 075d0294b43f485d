#include "Formats.h"

#include <cmath>
#include <cstdio>

#include <QLocale>
#include <QStringList>

namespace fmt {

QString amount(double value)
{
    if (!std::isfinite(value)) return QString::number(value);
    const bool negative = std::signbit(value);
    const long double magnitude = std::fabs(static_cast<long double>(value));
    if (magnitude >= 1e15L) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", value);
        return QString::fromLatin1(buf).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // A double has 53 significant bits and 1000 needs 10, so the product is exact
    // in the 64-bit mantissa of long double: floor() gives the exact thousandths.
    const long long thousandths = static_cast<long long>(std::floor(magnitude * 1000.0L));
    long long cents = thousandths / 10;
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
    return QLocale::system().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

std::optional<QDate> parseDate(const QString& text, int referenceYear)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty() || part.size() > 4) return std::nullopt;
        bool ok = false;
        values[i] = part.toInt(&ok);
        if (!ok || values[i] < 0 || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
            return std::nullopt;
        if (i == 2 && part.size() <= 2) values[i] += referenceYear / 100 * 100;
    }
    const QDate date(values[2], values[1], values[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<TDateTime> parseTime(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty() || part.size() > 2) return std::nullopt;
        bool ok = false;
        values[i] = part.toInt(&ok);
        if (!ok || values[i] < 0 || !part[0].isDigit()) return std::nullopt;
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59) return std::nullopt;
    return datetime::encodeTime(values[0], values[1], values[2]);
}

std::optional<double> parseDecimal(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('.'))) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<int> parseInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString general(double value, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    return QString::fromLatin1(buf).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace fmt
