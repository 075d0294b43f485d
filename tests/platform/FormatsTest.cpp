/*
 * Pins the exact text that the formatting functions produce and the input that the parsing
 * functions accept or refuse. Amounts and dates run as parameterised tables, where a new case is
 * one more row; the other formats are checked directly. Decimals are written and read with a
 * comma, and parsers report refused input as an empty optional. Results are mostly compared as
 * std::string.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/Formats.h"

namespace {

struct AmountCase
{
    double value;
    const char* text;
};

// Empty on purpose: it only ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class AmountFormat : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(AmountFormat, RoundsHalfAwayOnExactExpansion)
{
    EXPECT_EQ(fmt::amount(GetParam().value).toStdString(), GetParam().text);
}

// 5 and 65 units of 0.121 DM, computed in extended precision and stored as float.
const float kFive = static_cast<float>(5 * 0.121L);
// The cast to float decides the rounding. 0.605 becomes a float slightly above itself and gives
// 0,61, while 7.865 becomes one slightly below and gives 7,86.
const float kSixtyFive = static_cast<float>(65 * 0.121L);

INSTANTIATE_TEST_SUITE_P(Cases, AmountFormat,
                         ::testing::Values(AmountCase{kFive, "0,61"}, AmountCase{kSixtyFive, "7,86"},
                                           AmountCase{0.0, "0,00"}, AmountCase{0.121, "0,12"},
                                           AmountCase{0.125, "0,13"}, // exact tie goes away from zero
                                           AmountCase{2.375, "2,38"}, AmountCase{0.005, "0,01"},
                                           AmountCase{0.004999, "0,00"}, AmountCase{1000.0, "1000,00"},
                                           AmountCase{12.3449999, "12,34"}, AmountCase{-0.125, "-0,13"}));

TEST(Formats, Int3PadsButNeverTruncates)
{
    EXPECT_EQ(fmt::int3(4).toStdString(), "  4");
    EXPECT_EQ(fmt::int3(123).toStdString(), "123");
    // The width is a minimum: a value too long for it keeps all its digits, at the cost of column
    // alignment.
    EXPECT_EQ(fmt::int3(1000).toStdString(), "1000");
    EXPECT_EQ(fmt::padLeft("0,48", 6).toStdString(), "  0,48");
    EXPECT_EQ(fmt::padLeft("1000,00", 6).toStdString(), "1000,00");
}

TEST(Formats, TimeOfDayRoundsToMillisecondsThenCuts)
{
    using datetime::encodeTime;
    EXPECT_EQ(fmt::hhmmss(encodeTime(1, 2, 3)).toStdString(), "01:02:03");
    // The 999 milliseconds are cut, not rounded up to 00:01:30.
    EXPECT_EQ(fmt::hhmmss(encodeTime(0, 1, 29, 999)).toStdString(), "00:01:29");
    // Hours of the day only: 25 hours read as 01:00:00.
    EXPECT_EQ(fmt::hhmmss(1.0 + encodeTime(1, 0, 0)).toStdString(), "01:00:00");
    // 90 s computed from OneSecond reads as 00:01:30, not 00:01:29.
    EXPECT_EQ(fmt::hhmmss(double(90 * OneSecond)).toStdString(), "00:01:30");
    // The added 1e-10 of a day is about 9 microseconds. Rounding to milliseconds leaves
    // 23:59:59.999, which is then cut, so the text does not wrap to 00:00:00.
    EXPECT_EQ(fmt::hhmmss(encodeTime(23, 59, 59, 999) + 0.0000000001).toStdString(), "23:59:59");
}

TEST(Formats, Dates)
{
    const QDate d(1999, 3, 5);
    EXPECT_EQ(fmt::ddmmyyyy(d).toStdString(), "05.03.1999");
    EXPECT_EQ(fmt::ddMMyy(d).toStdString(), "05.03.99");
    EXPECT_EQ(fmt::ddMMyy(QDate(2007, 12, 31)).toStdString(), "31.12.07");
}

struct DateCase
{
    const char* text;
    // In the cases below a short year falls in the century of this one: 98 with 1999 gives 1998,
    // and 99 with 2026 gives 2099, not 1999. A four-digit year stands as written.
    int referenceYear;
    QDate expected; // invalid when the text must be refused
};

class DateParse : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(DateParse, DayMonthYear)
{
    const auto parsed = fmt::parseDate(QString::fromLatin1(GetParam().text), GetParam().referenceYear);
    if (GetParam().expected.isValid()) {
        // ASSERT leaves the test here, so an empty optional is not dereferenced on the next line.
        ASSERT_TRUE(parsed.has_value()) << GetParam().text;
        EXPECT_EQ(*parsed, GetParam().expected);
    } else {
        EXPECT_FALSE(parsed.has_value()) << GetParam().text;
    }
}

// Refused are a day the month does not have (31.02.), a mask left blank, a text with only two
// parts, letters and the empty text.
INSTANTIATE_TEST_SUITE_P(Cases, DateParse,
                         ::testing::Values(DateCase{"10.04.98", 1999, QDate(1998, 4, 10)},
                                           DateCase{"3.4.98", 1999, QDate(1998, 4, 3)},
                                           DateCase{"15.03.99", 2026, QDate(2099, 3, 15)},
                                           DateCase{"22.12.26", 2026, QDate(2026, 12, 22)},
                                           DateCase{"01.01.2000", 2026, QDate(2000, 1, 1)},
                                           DateCase{"1.1.5", 2026, QDate(2005, 1, 1)},
                                           DateCase{"31.02.99", 1999, QDate()},
                                           DateCase{"  .  .  ", 2026, QDate()},
                                           DateCase{"12.1999", 2026, QDate()},
                                           DateCase{"aa.bb.cc", 2026, QDate()}, DateCase{"", 2026, QDate()}));

TEST(Formats, ParseTimeAndNumbers)
{
    EXPECT_DOUBLE_EQ(*fmt::parseTime("00:13:20"), datetime::encodeTime(0, 13, 20));
    EXPECT_DOUBLE_EQ(*fmt::parseTime("1:2:3"), datetime::encodeTime(1, 2, 3));
    // The hour must stay below 24, although hhmmss() can be given values of more than a day.
    EXPECT_FALSE(fmt::parseTime("24:00:00"));
    EXPECT_FALSE(fmt::parseTime("ab:cd:ef"));
    EXPECT_FALSE(fmt::parseTime(""));
    EXPECT_DOUBLE_EQ(*fmt::parseDecimal("05,00"), 5.0);
    // Leading blanks are accepted, so text aligned by padLeft() can be read back.
    EXPECT_DOUBLE_EQ(*fmt::parseDecimal("  0,48"), 0.48);
    EXPECT_FALSE(fmt::parseDecimal("0.48"));
    EXPECT_FALSE(fmt::parseDecimal("  ,  "));
    EXPECT_EQ(*fmt::parseInt(" 15"), 15);
    EXPECT_FALSE(fmt::parseInt("1a"));
    EXPECT_FALSE(fmt::parseInt(""));
}

TEST(Formats, GeneralShortestForm)
{
    EXPECT_EQ(fmt::general(4.0).toStdString(), "4");
    EXPECT_EQ(fmt::general(3.5).toStdString(), "3,5");
    // An endless fraction stops at fifteen significant digits: one before the comma and fourteen
    // after it.
    EXPECT_EQ(fmt::general(10.0 / 3.0).toStdString(), "3,33333333333333");
    EXPECT_EQ(fmt::general(22.5, 3).toStdString(), "22,5");
}

TEST(Formats, WeekdayFollowsSystemLanguage)
{
    // A default-constructed QLocale is the current default, kept here so that later tests get it
    // back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    // QLocale::system() is not affected by setDefault; compare with what it says.
    const QDate friday(1999, 12, 31);
    // Qt counts weekdays from Monday as 1, so 5 is Friday.
    EXPECT_EQ(fmt::weekdayAbbrev(friday), QLocale::system().dayName(5, QLocale::ShortFormat));
    QLocale::setDefault(saved);
}

} // namespace
