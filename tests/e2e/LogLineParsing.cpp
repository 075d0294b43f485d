/*
 * Cuts log text into its fixed columns and checks that the figures in them agree. A complete line
 * is split at the opening length and handed to the opening and closing parsers in turn, while the
 * interim file goes to the closing parser alone once its line ending is checked. The parsers
 * return no value on failure and leave the reason in the caller's string; the morning check
 * reports through test expectations instead.
 */
#include "LogLineParsing.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include "platform/Formats.h"

namespace e2e {
namespace {

// Width rule of the units and amount columns: right-aligned to the width,
// wider only when the figure itself is longer.
bool rightAligned(const QString& field, int width)
{
    // Comparing the end rejects trailing blanks, and the size check rejects surplus leading ones:
    // for width 3, "  3" and "1234" pass, but "3" and " 1234" fail.
    const QString digits = field.trimmed();
    return !digits.isEmpty() && field.endsWith(digits) &&
           field.size() == std::max<qsizetype>(width, digits.size());
}

} // namespace

std::optional<Opening> parseOpening(const QString& text, QString* why)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\S\\S)\\. (\\d\\d\\.\\d\\d\\.\\d{4}) (\\d\\d:\\d\\d:\\d\\d) $"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) {
        *why = QStringLiteral("not an opening part: \"%1\"").arg(text);
        return std::nullopt;
    }
    Opening o{QDate::fromString(m.captured(2), QStringLiteral("dd.MM.yyyy")),
              QTime::fromString(m.captured(3), QStringLiteral("hh:mm:ss"))};
    // The pattern checks only the shape, so 31.02.1999 or 25:00:00 gets this far and is caught
    // here.
    if (!o.date.isValid() || !o.login.isValid()) {
        *why = QStringLiteral("no date or time in \"%1\"").arg(text);
        return std::nullopt;
    }
    // The program runs with LC_ALL=C.UTF-8, so the weekday is the C locale's.
    const QString weekday = QLocale::c().dayName(o.date.dayOfWeek(), QLocale::ShortFormat).left(2);
    // For 16.03.1999 the short name "Tue" is cut to "Tu", which the text must match exactly.
    if (m.captured(1) != weekday) {
        *why = QStringLiteral("weekday %1 for %2, expected %3").arg(m.captured(1), m.captured(2), weekday);
        return std::nullopt;
    }
    return o;
}

std::optional<Closing> parseClosing(const QString& text, QString* why)
{
    // The units and amount groups keep their leading blanks, since the column widths are checked
    // on them afterwards.
    static const QRegularExpression re(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d) "
                                                      "([C52ST]) ([M$FVNPS]) ( *\\d+) ( *\\d+,\\d\\d)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) {
        *why = QStringLiteral("not a closing part: \"%1\"").arg(text);
        return std::nullopt;
    }
    Closing c;
    c.logout = QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss"));
    const int h = m.captured(2).toInt();
    const int min = m.captured(3).toInt();
    const int s = m.captured(4).toInt();
    // The duration is range-checked by hand because it is read as three numbers; 24 hours or more
    // is refused.
    if (!c.logout.isValid() || h > 23 || min > 59 || s > 59) {
        *why = QStringLiteral("no time of day in \"%1\"").arg(text);
        return std::nullopt;
    }
    if (!rightAligned(m.captured(7), 3) || !rightAligned(m.captured(8), 6)) {
        *why = QStringLiteral("units or amount out of their columns: \"%1\"").arg(text);
        return std::nullopt;
    }
    // 00:03:13 becomes 3 * 60 + 13 = 193 seconds.
    c.durationSeconds = h * 3600 + min * 60 + s;
    c.zone = m.captured(5);
    c.tariff = m.captured(6);
    c.units = m.captured(7).trimmed().toInt();
    c.amount = m.captured(8).trimmed();
    return c;
}

std::optional<LogLine> parseLogLine(const QString& line, QString* why)
{
    // A line shorter than the opening fails here, so the reason given is the opening's and the
    // closing part is never tried.
    const std::optional<Opening> o = parseOpening(line.left(kOpeningLength), why);
    if (!o) return std::nullopt;
    const std::optional<Closing> c = parseClosing(line.mid(kOpeningLength), why);
    if (!c) return std::nullopt;
    return LogLine{*o, *c};
}

std::optional<Closing> parseInterim(const QByteArray& file, QString* why)
{
    // One CR and one LF in total, both at the end, rule out an empty file, a second line and a
    // stray line break. The message percent-encodes the content so that control characters show.
    if (!file.endsWith("\r\n") || file.count('\n') != 1 || file.count('\r') != 1) {
        *why = QStringLiteral("the interim file is not one line ended by CR LF: \"%1\"")
                   .arg(QString::fromUtf8(file.toPercentEncoding(" :,")));
        return std::nullopt;
    }
    return parseClosing(QString::fromUtf8(file.chopped(2)), why);
}

void expectCityCallMorning(const Closing& c, const std::optional<QTime>& login)
{
    constexpr int unitSeconds = 90;
    if (login) {
        // QTime wraps at midnight, so a call that runs past it still compares correctly.
        EXPECT_EQ(c.logout, login->addSecs(c.durationSeconds)) << "Logout is not Login + Dauer";
    }
    // The amount is compared as text, decimal comma included: 3 units cost 0.363, shown as 0,36.
    EXPECT_EQ(c.amount, fmt::amount(static_cast<float>(c.units * 0.121L))) << c.units << " units";
    EXPECT_EQ(c.zone, QStringLiteral("C"));
    EXPECT_EQ(c.tariff, QStringLiteral("V"));
    const int steps = c.units - 1;
    EXPECT_GE(steps, 0);
    // With 3 units there are 2 steps, so the duration must lie between 179 and 270 seconds; the
    // lower bound gives one second for the cut to whole seconds.
    EXPECT_LE(unitSeconds * steps - 1, c.durationSeconds) << c.units << " units";
    EXPECT_LE(c.durationSeconds, unitSeconds * steps + unitSeconds) << c.units << " units";
}

} // namespace e2e
