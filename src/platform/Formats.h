#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringView>

#include "platform/DateTime.h"

// The program's fixed formats: decimal comma, ":" in times, "." in dates,
// whatever the system's regional settings say. Only weekday names follow the
// system language.
namespace fmt {

// "%2.2f" with a decimal comma, rounded half away from zero on the exact decimal
// expansion of the value (0.605f is a little above 0.605 and shows "0,61").
QString amount(double value);

// "%3d": right-aligned to three characters, wider when needed.
QString int3(int value);

// Right-aligns text with leading blanks to at least width characters.
QString padLeft(const QString& text, int width);

// Time of day "hh:mm:ss" (hours of the day only).
QString hhmmss(TDateTime t);

// "dd.mm.yyyy" and "dd.MM.yy".
QString ddmmyyyy(const QDate& date);
QString ddMMyy(const QDate& date);

// The system language's abbreviated weekday name of a date (Mo, Di, ... on a
// German system).
QString weekdayAbbrev(const QDate& date);

// Parses a date in day-month-year order with "." as separator. A year of one or
// two digits is placed in the century of referenceYear.
// The parsers take views so that readers of large files can convert cells in
// place; none of them allocates.
std::optional<QDate> parseDate(QStringView text, int referenceYear);
inline std::optional<QDate> parseDate(const QString& text, int referenceYear)
{
    return parseDate(QStringView(text), referenceYear);
}

// Parses "h:m:s" (hours 0 to 23) into a day fraction.
std::optional<TDateTime> parseTime(QStringView text);
inline std::optional<TDateTime> parseTime(const QString& text)
{
    return parseTime(QStringView(text));
}
// The same as whole seconds of the day, 0 to 86399.
std::optional<int> parseTimeSeconds(QStringView text);

// Parses a decimal number written with a decimal comma ("05,00", "  0,48").
std::optional<double> parseDecimal(QStringView text);
inline std::optional<double> parseDecimal(const QString& text)
{
    return parseDecimal(QStringView(text));
}

// Parses a whole decimal number, surrounding blanks allowed.
std::optional<int> parseInt(QStringView text);
inline std::optional<int> parseInt(const QString& text)
{
    return parseInt(QStringView(text));
}

// "%g"-style shortest form with up to `digits` significant digits and a decimal comma.
QString general(double value, int digits = 15);

} // namespace fmt
