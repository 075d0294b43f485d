/*
 * Checks how the bytes of a log become rows of fixed-width cells, how rows add up to the texts of
 * the summary, how a range of dates is found and how lines are appended in the file's encoding.
 * Logs are mostly built in memory, header first, so row 0 is the header and entries count from 1.
 * sumRows and findDateRange return variants that hold either a result or a reason for having none,
 * and the tests check which is held before reading it. Totals go on through summaryTexts and are
 * compared as text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "log/LogFiles.h"
#include "log/LogLine.h"
#include "log/LogTable.h"
#include "log/LogEntries.h"
#include "log/QStringPrinter.h"

namespace {

// Brings its own line end, so an entry can follow directly and still become a row of its own.
const QByteArray kHeader = logHeader();

// The entry at index i of the list becomes row i + 1. The tail is added as it is, without a line
// end, like a call that is still being written.
LogTable table(const QList<QByteArray>& entries, const QByteArray& tail = {})
{
    QByteArray bytes = kHeader;
    for (const QByteArray& e : entries)
        bytes += e;
    return LogTable::fromBytes(bytes + tail);
}

TEST(LogTable, RowsAreTheFileLinesWithoutARunningCallsOpeningPart)
{
    const LogTable headerOnly = LogTable::fromBytes(kHeader);
    // The header is cut by the same columns as the entries: "Datum:" is padded to ten characters,
    // the width of "16.03.1999".
    ASSERT_EQ(headerOnly.rowCount(), 1);
    EXPECT_EQ(headerOnly.cell(0, FieldWT), u"WT:");
    EXPECT_EQ(headerOnly.cell(0, FieldDatum), u"Datum:    ");
    EXPECT_EQ(headerOnly.cell(0, FieldVerbindung), u"Verbindung:");

    // The tail has 24 characters and no line end, so it gets no row, and shownBytesEnd stops in
    // front of it.
    const LogTable running =
        table({logEntry("16.03.1999", "00:13:20", 4, "0,48")}, "Di. 16.03.1999 11:00:00 ");
    ASSERT_EQ(running.rowCount(), 2);
    EXPECT_EQ(running.shownBytesEnd(), kHeader.size() + logEntry("16.03.1999", "00:13:20", 4, "0,48").size());

    // No bytes give no rows, not even one for the header, so code that starts at row 1 must look
    // at rowCount first.
    EXPECT_EQ(LogTable::fromBytes({}).rowCount(), 0);
    // Lone LF and CR end lines too.
    EXPECT_EQ(LogTable::fromBytes(QByteArray(LogHeader) + "\n" +
                                  logEntry("16.03.1999", "00:01:00", 1, "0,12").chopped(2) + "\r" +
                                  logEntry("16.03.1999", "00:01:00", 1, "0,12"))
                  .rowCount(),
              3);
}

// Cells are cut by position and not trimmed: the units fill three places, the cost six. The name
// has 28 characters here, and the first 20 are kept.
TEST(LogTable, CellsKeepTheirBlanksAndNamesAreCutTo20)
{
    const LogTable t = table({logEntry("16.03.1999", "00:13:20", 4, "0,48", "EinSehrLangerVerbindungsname")});
    EXPECT_EQ(t.cell(1, FieldGE), u"  4");
    EXPECT_EQ(t.cell(1, FieldDM), u"  0,48");
    EXPECT_EQ(t.cell(1, FieldVerbindung), u"EinSehrLangerVerbind");
    // A line too short for a field leaves it with what there is.
    const LogTable shortLine = table({"Di. 16.03.1999 10:00:00 10:13:20 00:1\r\n"});
    // The duration starts at character 33 and the line has 37, so four characters remain. The
    // units would start at 46, beyond the end, and the cell is empty instead of an error.
    EXPECT_EQ(shortLine.cell(1, FieldDauer), u"00:1");
    EXPECT_EQ(shortLine.cell(1, FieldGE), u"");
}

// The byte fc followed by "l" is not valid UTF-8, which is how a line in the old code page can be
// told from a new one.
TEST(LogTable, ReadsOldAndNewEncodingsAndMixedFiles)
{
    const QByteArray cp1252 = logEntry("16.03.1999", "00:01:00", 1, "0,12", "M\xfcller");
    const QByteArray utf8 = logEntry("16.03.1999", "00:01:00", 1, "0,12", "M\xc3\xbcller");
    EXPECT_EQ(table({cp1252}).cell(1, FieldVerbindung), u"Müller");
    EXPECT_EQ(table({utf8}).cell(1, FieldVerbindung), u"Müller");
    // A log of an older installation with a line of a newer one appended.
    const LogTable mixed = table({cp1252, utf8});
    // One decision for the whole file would fail here: read as CP1252, row 2 would show "MÃ¼ller",
    // and read as UTF-8, row 1 would lose its ü.
    EXPECT_EQ(mixed.cell(1, FieldVerbindung), u"Müller");
    EXPECT_EQ(mixed.cell(2, FieldVerbindung), u"Müller");
}

TEST(LogTable, FieldsCountCharactersNotBytes)
{
    // A weekday of two UTF-8 bytes per letter, and one in the old code page.
    const QByteArray cyrillic = "\xd0\xa7\xd1\x82." + logEntry("16.03.1999", "01:00:00", 2, "0,24").mid(3);
    const QByteArray spanish = "S\xe1." + logEntry("16.03.1999", "00:30:00", 3, "0,36").mid(3);
    for (const QByteArray& e : {cyrillic, spanish}) {
        const LogTable t = table({e});
        EXPECT_EQ(t.cell(1, FieldDatum), u"16.03.1999");
        EXPECT_EQ(t.cell(1, FieldDauer), e == cyrillic ? u"01:00:00" : u"00:30:00");
        // Summing converts the duration, units and cost, so it also shows that the fields behind
        // the weekday are still in place.
        EXPECT_TRUE(std::holds_alternative<LogTotals>(sumRows(t, 1, 1)));
    }
    EXPECT_EQ(table({cyrillic}).cell(1, FieldWT), u"Чт.");
    EXPECT_EQ(table({spanish}).cell(1, FieldWT), u"Sá.");
    // A byte-order mark is no part of the header.
    EXPECT_EQ(LogTable::fromBytes("\xEF\xBB\xBF" + kHeader).cell(0, FieldWT), u"WT:");
}

// The last argument of appendToLog decides about the line end: true adds CR LF, false leaves the
// line open. The text takes the encoding already found in the file: ä becomes the one byte e4
// after an entry in CP1252, and the two bytes c3 a4 when there is just the header.
TEST(LogTable, AppendingKeepsTheFilesEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taktomat.LOG");
    // The file closes when f goes out of scope, so the bytes are on disk before appendToLog opens
    // it.
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // A file that can't be opened reads as empty, which then fails the comparison with the
    // expected bytes.
    const auto read = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray old = kHeader + logEntry("16.03.1999", "00:01:00", 1, "0,12", "M\xfcller");
    write(old);
    ASSERT_TRUE(appendToLog(
        path, QStringLiteral("Di. 16.03.1999 11:00:00 11:01:00 00:01:00 C N   1   0,12 Jäger"), true));
    EXPECT_EQ(read(), old + "Di. 16.03.1999 11:00:00 11:01:00 00:01:00 C N   1   0,12 J\xe4ger\r\n");
    EXPECT_EQ(LogTable::load(path)->cell(2, FieldVerbindung), u"Jäger");

    write(kHeader);
    ASSERT_TRUE(appendToLog(path, QStringLiteral("Jäger"), false));
    EXPECT_EQ(read(), kHeader + "J\xc3\xa4ger");
}

struct SummaryCase
{
    const char* what;
    QList<QByteArray> entries;
    // Filled by position: total duration, units, cost and number of entries, then the averages of
    // the first three, then the first and last date.
    SummaryTexts expected;
};

// The cases run as the suite "Cases/Summary". The plain tests named Summary further down don't use
// this class and form a suite of their own.
class Summary : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(Summary, OverAllEntries)
{
    const LogTable t = table(GetParam().entries);
    // Both ends are included, so the last row is rowCount() - 1.
    const auto totals = sumRows(t, 1, t.rowCount() - 1);
    ASSERT_TRUE(std::holds_alternative<LogTotals>(totals));
    const SummaryTexts s = summaryTexts(std::get<LogTotals>(totals));
    const SummaryTexts& e = GetParam().expected;
    EXPECT_EQ(s.dauer, e.dauer);
    EXPECT_EQ(s.einheiten, e.einheiten);
    EXPECT_EQ(s.dm, e.dm);
    EXPECT_EQ(s.eintraege, e.eintraege);
    EXPECT_EQ(s.dDauer, e.dDauer);
    EXPECT_EQ(s.dEinheiten, e.dEinheiten);
    EXPECT_EQ(s.dDM, e.dDM);
    EXPECT_EQ(s.datumVon, e.datumVon);
    EXPECT_EQ(s.datumBis, e.datumBis);
}

// Total hours are not folded into days: three times 23 hours is 69:00:00. Average durations drop
// the fraction of a second: 09:59:59 is 35999 seconds, half of it 17999.5, shown as 04:59:59.
// Average units keep 15 significant digits, as in 4 / 3 = 1,33333333333333, while the cost has two
// decimals. The tests are named by index because a gtest name can't hold the blanks and commas of
// the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    ::testing::Values(
        SummaryCase{"one entry",
                    {logEntry("31.12.1999", "05:30:00", 4, "0,48")},
                    {"05:30:00", "4", "0,48", "1", "05:30:00", "4", "0,48", "31.12.99", "31.12.99"}},
        SummaryCase{
            "under ten hours with a leading zero",
            {logEntry("01.03.1999", "09:00:00", 1, "0,12"), logEntry("02.03.1999", "00:59:59", 1, "0,12")},
            {"09:59:59", "2", "0,24", "2", "04:59:59", "1", "0,12", "01.03.99", "02.03.99"}},
        SummaryCase{"past 24 hours, the average wraps",
                    {logEntry("01.03.1999", "23:00:00", 1, "0,12"),
                     logEntry("02.03.1999", "23:00:00", 1, "0,12"),
                     logEntry("03.03.1999", "23:00:00", 1, "0,12")},
                    {"69:00:00", "3", "0,36", "3", "23:00:00", "1", "0,12", "01.03.99", "03.03.99"}},
        SummaryCase{
            "1, 1 and 2 units",
            {logEntry("01.03.1999", "00:00:01", 1, "0,12"), logEntry("01.03.1999", "00:00:01", 1, "0,12"),
             logEntry("01.03.1999", "00:00:02", 2, "0,24")},
            {"00:00:04", "4", "0,48", "3", "00:00:01", "1,33333333333333", "0,16", "01.03.99", "01.03.99"}},
        SummaryCase{"ten units over three entries, hundreds of hours",
                    {logEntry("01.03.1999", "23:59:59", 3, "12,34"),
                     logEntry("02.03.1999", "23:59:59", 3, "12,34"),
                     logEntry("03.03.1999", "23:59:59", 4, "100,00")},
                    {"71:59:57", "10", "124,68", "3", "23:59:59", "3,33333333333333", "41,56", "01.03.99",
                     "03.03.99"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Summary, HundredsOfHours)
{
    // Hours have at least two digits and grow to three when needed.
    EXPECT_EQ(totalDuration(123 * 3600 + 4 * 60 + 5), "123:04:05");
    EXPECT_EQ(totalDuration(36 * 3600), "36:00:00");
    EXPECT_EQ(totalDuration(0), "00:00:00");
}

TEST(Summary, CostIsSummedInSinglePrecision)
{
    // 0,12 a hundred times, each sum rounded to a float as it goes; it shows 12,00.
    QList<QByteArray> entries;
    for (int i = 0; i < 100; ++i)
        entries << logEntry("01.03.1999", "00:01:30", 1, "0,12");
    const auto totals = std::get<LogTotals>(sumRows(table(entries), 1, 100));
    // Repeats the rounding step by step: the sum is widened to double, 0.12 is added as a double,
    // and the result is rounded back to float. Adding up in double and rounding once at the end
    // can give another value, and the comparison is exact.
    float expected = 0;
    for (int i = 0; i < 100; ++i)
        expected = float(double(expected) + 0.12);
    EXPECT_EQ(totals.cost, expected);
    EXPECT_EQ(summaryTexts(totals).dm, "12,00");
}

// The message quotes the cell with its blanks, so "x" in the units appears as '  x'. The last line
// ends after the duration and leaves both units and cost empty; the message is the one for whole
// numbers, so the units are converted before the cost.
TEST(Summary, ADamagedCellStopsWithTheConversionMessage)
{
    struct Case
    {
        QByteArray line;
        const char* message;
    };
    const Case cases[] = {
        {"Di. 16.03.1999 10:00:00 10:13:20 00:ab:20 C N   4   0,48\r\n",
         "'00:ab:20' ist keine gültige Zeit."},
        {"Di. 16.03.1999 10:00:00 10:13:20 00:13:20 C N   x   0,48\r\n",
         "'  x' ist keine gültige ganze Zahl."},
        {"Di. 16.03.1999 10:00:00 10:13:20 00:13:20 C N   4   0.48\r\n", "'  0.48' ist keine gültige Zahl."},
        {"Di. 16.03.1999 10:00:00 10:13:20 00:13:20\r\n", "'' ist keine gültige ganze Zahl."},
    };
    for (const Case& c : cases) {
        const LogTable t = table({logEntry("15.03.1999", "00:01:00", 1, "0,12"), c.line});
        // Row 1 is intact and row 2 damaged: one bad cell makes the whole sum an error, not a
        // partial total.
        const auto result = sumRows(t, 1, 2);
        ASSERT_TRUE(std::holds_alternative<ConversionError>(result)) << c.line.constData();
        EXPECT_EQ(std::get<ConversionError>(result).message, QString::fromUtf8(c.message));
        // The rows before it still sum.
        EXPECT_TRUE(std::holds_alternative<LogTotals>(sumRows(t, 1, 1)));
    }
}

struct RangeCase
{
    const char* von;
    const char* bis;
    // Row numbers, both included. With -1 the test returns early and last is not looked at.
    int first; // -1: no entry in the range
    int last;
};

class DateFilter : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(DateFilter, SelectsTheEntriesOfTheRange)
{
    // Rows 1 to 5 in order of date, with 15.03. twice, in rows 3 and 4, so that a range of one day
    // has to cover both.
    const LogTable t =
        table({logEntry("27.02.1999", "00:01:00", 1, "0,12"), logEntry("01.03.1999", "00:01:00", 1, "0,12"),
               logEntry("15.03.1999", "00:01:00", 1, "0,12"), logEntry("15.03.1999", "00:01:00", 1, "0,12"),
               logEntry("02.04.1999", "00:01:00", 1, "0,12")});
    const auto r = findDateRange(t, GetParam().von, GetParam().bis, 1999);
    if (GetParam().first < 0) {
        EXPECT_TRUE(std::holds_alternative<NoEntryInRange>(r));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<RowRange>(r));
    EXPECT_EQ(std::get<RowRange>(r).first, GetParam().first);
    EXPECT_EQ(std::get<RowRange>(r).last, GetParam().last);
}

// Limits count as inside the range, and they need not match an entry: 31.03. ends at row 4, the
// last one before April. Reversed limits are not swapped but find nothing. Blanks in place of
// leading zeros are accepted, so " 1. 3.99" means 01.03.99.
INSTANTIATE_TEST_SUITE_P(Cases, DateFilter,
                         ::testing::Values(RangeCase{"01.03.99", "31.03.99", 2, 4},  // March
                                           RangeCase{"15.03.99", "15.03.99", 3, 4},  // one day
                                           RangeCase{"01.01.99", "31.12.99", 1, 5},  // all
                                           RangeCase{"02.03.99", "14.03.99", -1, 0}, // between two entries
                                           RangeCase{"31.03.99", "01.03.99", -1, 0}, // reversed
                                           RangeCase{"03.04.99", "31.12.99", -1, 0}, // after the last
                                           RangeCase{"01.01.98", "26.02.99", -1, 0}, // before the first
                                           RangeCase{" 1. 3.99", "31. 3.99", 2, 4}), // blanks of the mask
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The last argument is the current year, which supplies the century for the two fields. The dates
// in the log have four digits and stay in 1999.
TEST(DateFilter, YearsOfTwoDigitsCountInTheCurrentCentury)
{
    const LogTable t = table({logEntry("15.03.1999", "00:01:00", 1, "0,12")});
    EXPECT_TRUE(std::holds_alternative<RowRange>(findDateRange(t, "01.03.99", "31.03.99", 1999)));
    // Today in 2026: "99" is 2099.
    EXPECT_TRUE(std::holds_alternative<NoEntryInRange>(findDateRange(t, "01.03.99", "31.03.99", 2026)));
}

TEST(DateFilter, NoDateStopsWithTheConversionMessage)
{
    const LogTable t =
        table({logEntry("15.03.1999", "00:01:00", 1, "0,12"), logEntry("3X.03.1999", "00:01:00", 1, "0,12")});
    const auto emptyField = findDateRange(t, "  .  .  ", "31.03.99", 1999);
    ASSERT_TRUE(std::holds_alternative<ConversionError>(emptyField));
    EXPECT_EQ(std::get<ConversionError>(emptyField).message, "'  .  .  ' ist kein gültiges Datum.");
    // Row 1 lies before the 16th, so the search goes on to row 2, whose date can't be read. That
    // is reported as an error and not as an empty range.
    const auto damagedCell = findDateRange(t, "16.03.99", "31.03.99", 1999);
    ASSERT_TRUE(std::holds_alternative<ConversionError>(damagedCell));
    EXPECT_EQ(std::get<ConversionError>(damagedCell).message, "'3X.03.1999' ist kein gültiges Datum.");
}

TEST(DateFilter, CurrentMonth)
{
    // The range ends with the given day, not with the month, so on the first of a month both
    // limits are equal.
    EXPECT_EQ(currentMonthRange(QDate(1999, 3, 15)),
              std::make_pair(QString("01.03.99"), QString("15.03.99")));
    EXPECT_EQ(currentMonthRange(QDate(2007, 12, 1)),
              std::make_pair(QString("01.12.07"), QString("01.12.07")));
}

} // namespace
