/*
 * Checks the text of a call's log line from both sides: openingPart and closingPart build it from
 * a start time and the shown values, and splitLogLine cuts it back into fixed columns. A table of
 * calls feeds the writer tests, while the splitting tests use literal lines, including short and
 * widened ones. Weekday letters depend on the system language, so they are left out of the table
 * and checked in child processes of this same runner. Each child prints lines for the parent to
 * compare, two of them built from entries of the call table.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "log/LogLine.h"
#include "log/QStringPrinter.h"

namespace {

// A TDateTime counts in days, so the date and the time of day, a fraction of a day, simply add up.
TDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return datetime::encodeDate(y, mo, d) + datetime::encodeTime(h, mi, s);
}

// The header is cut with the same columns as an entry, so a title that slipped by one character
// shows up here. The name column starts at offset 57, and the 11 characters of its title make up
// the 68.
TEST(LogHeader, HasSixtyEightCharactersAndTitlesOverTheirColumns)
{
    EXPECT_EQ(std::strlen(LogHeader), 68u);
    const TLogEntry titles = splitLogLine(QString::fromLatin1(LogHeader));
    EXPECT_EQ(titles.WT, "WT:");
    // The padding blanks belong to the expected text, because the split does not trim.
    EXPECT_EQ(titles.Datum, "Datum:    ");
    EXPECT_EQ(titles.Login, "Login:  ");
    EXPECT_EQ(titles.Logout, "Logout: ");
    EXPECT_EQ(titles.Dauer, "Dauer:  ");
    EXPECT_EQ(titles.Z, "Z");
    EXPECT_EQ(titles.T, "T");
    EXPECT_EQ(titles.GE, "GE:");
    EXPECT_EQ(titles.DM, "DM:   ");
    EXPECT_EQ(titles.Verbindung, "Verbindung:");
}

struct Start
{
    int y, mo, d, h, mi, s;
    // Allows a start between two whole seconds. With 0.9996 added to 23:59:59 the value lies
    // 0.0004 s before midnight, which must be written as 00:00:00 of the next day.
    double extraSeconds = 0;
    TDateTime value() const { return at(y, mo, d, h, mi, s) + extraSeconds / 86400.0; }
};

struct CallCase
{
    const char* label;
    Start start;
    ClosingInputs shown;             // startTime is filled from start
    // The two weekday letters vary with the system language, so the table holds only what is the
    // same everywhere.
    const char* openingAfterWeekday; // the opening part without its first two characters
    const char* closing;
};

void PrintTo(const CallCase& c, std::ostream* os)
{
    *os << c.label;
}

class LogLineCalls : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(LogLineCalls, OpeningAndClosingPart)
{
    const CallCase& c = GetParam();
    const QString opening = openingPart(c.start.value());
    // Four characters for the weekday with dot and blank, eleven for the date and nine for the
    // time, each with its trailing blank. The closing part is appended straight after them.
    EXPECT_EQ(opening.size(), 24);
    EXPECT_EQ(opening.mid(2), QString::fromUtf8(c.openingAfterWeekday));

    ClosingInputs in = c.shown;
    // The table entries carry 0 as start time, so it must be set before closingPart works out the
    // end time from it.
    in.startTime = c.start.value();
    const std::optional<QString> closing = closingPart(in);
    // Stops the test here on an empty result, since the lines below dereference it.
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(*closing, QString::fromUtf8(c.closing));
    // Matters for calls without a name: the line then ends at the cost, without the blank that
    // would separate the name.
    EXPECT_FALSE(closing->endsWith(QLatin1Char(' ')));
    EXPECT_FALSE(closing->contains(QLatin1Char('\r')) || closing->contains(QLatin1Char('\n')));
}

// Shown texts as the main window has them: online time modulo 24 hours, cost "%2.2f".
const CallCase kCalls[] = {
    {"Example",
     {1999, 12, 31, 21, 15, 7},
     {0, "00:13:20", "C", "M", 4, "0,48", "Provider"},
     ". 31.12.1999 21:15:07 ",
     "21:28:27 00:13:20 C M   4   0,48 Provider"},
    {"NoNameEndsAtTheCost",
     {1999, 1, 5, 10, 0, 0},
     {0, "00:01:30", "5", "V", 1, "0,12", ""},
     ". 05.01.1999 10:00:00 ",
     "10:01:30 00:01:30 5 V   1   0,12"},
    {"MidnightKeepsStartDate",
     {1998, 12, 29, 23, 55, 0},
     {0, "00:10:00", "2", "$", 3, "0,36", "Nacht"},
     ". 29.12.1998 23:55:00 ",
     "00:05:00 00:10:00 2 $   3   0,36 Nacht"},
    {"YearEndCrossing",
     {1998, 12, 31, 23, 59, 59},
     {0, "00:00:02", "C", "M", 1, "0,12", "Silvester"},
     ". 31.12.1998 23:59:59 ",
     "00:00:01 00:00:02 C M   1   0,12 Silvester"},
    // 25 h 30 min online: the main window shows 01:30:00.
    {"DayAndMoreModulo24",
     {1999, 3, 1, 8, 0, 0},
     {0, "01:30:00", "2", "F", 640, "76,80", "Lang"},
     ". 01.03.1999 08:00:00 ",
     "09:30:00 01:30:00 2 F 640  76,80 Lang"},
    {"ThousandUnitsWidenGE",
     {1999, 6, 7, 9, 0, 0},
     {0, "10:00:00", "2", "V", 1000, "120,00", "Dauer"},
     ". 07.06.1999 09:00:00 ",
     "19:00:00 10:00:00 2 V 1000 120,00 Dauer"},
    {"ThousandMarkWidenDM",
     {1999, 6, 7, 9, 0, 0},
     {0, "20:00:00", "S", "S", 999, "1234,56", "0190"},
     ". 07.06.1999 09:00:00 ",
     "05:00:00 20:00:00 S S 999 1234,56 0190"},
    {"NoCostYet",
     {1999, 2, 1, 0, 0, 0},
     {0, "00:00:00", "T", "P", 0, "0,00", ""},
     ". 01.02.1999 00:00:00 ",
     "00:00:00 00:00:00 T P   0   0,00"},
    {"NameWithUmlautAndBlanks",
     {1999, 4, 6, 18, 30, 0},
     {0, "00:02:00", "C", "N", 2, "0,24", "Tante Käthe"},
     ". 06.04.1999 18:30:00 ",
     "18:32:00 00:02:00 C N   2   0,24 Tante Käthe"},
    // A start a hair before midnight is rounded once, to the next day's 00:00:00.
    {"StartRoundsIntoNextDay",
     {1998, 12, 31, 23, 59, 59, 0.9996},
     {0, "00:01:00", "C", "M", 1, "0,12", ""},
     ". 01.01.1999 00:00:00 ",
     "00:01:00 00:01:00 C M   1   0,12"},
};

// The labels become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Calls, LogLineCalls, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.label); });

// Covers empty text, non-digits, hour 24, minute 60 and a fourth part. Each must give no value at
// all rather than a line with a made-up end time.
TEST(LogLineClosing, UnreadableOnlineTimeIsNoLine)
{
    for (const char* shown : {"", "xx:00:00", "24:00:00", "00:60:00", "00:13:20:00"}) {
        ClosingInputs in{at(1999, 1, 1, 12, 0, 0), shown, "C", "M", 1, "0,12", "P"};
        EXPECT_FALSE(closingPart(in).has_value()) << shown;
    }
}

TEST(LogLineSplit, CutsFixedColumnsWithoutTrimming)
{
    const TLogEntry e = splitLogLine("Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48 Provider");
    EXPECT_EQ(e.WT, "Fr.");
    EXPECT_EQ(e.Datum, "31.12.1999");
    EXPECT_EQ(e.Login, "21:15:07");
    EXPECT_EQ(e.Logout, "21:28:27");
    EXPECT_EQ(e.Dauer, "00:13:20");
    EXPECT_EQ(e.Z, "C");
    EXPECT_EQ(e.T, "M");
    EXPECT_EQ(e.GE, "  4");
    EXPECT_EQ(e.DM, "  0,48");
    EXPECT_EQ(e.Verbindung, "Provider");
}

// The umlauts take two bytes each in UTF-8 but count as one character, so the cut after 20
// characters falls behind "Gmb".
TEST(LogLineSplit, ColumnsCountCharactersAndNameIsCutToTwenty)
{
    const TLogEntry e =
        splitLogLine(QString::fromUtf8("Mo. 04.01.1999 08:00:00 08:01:00 00:01:00 C V   1   0,12 "
                                       "Müller und Söhne GmbH & Co. KG"));
    EXPECT_EQ(e.DM, "  0,12");
    EXPECT_EQ(e.Verbindung, QString::fromUtf8("Müller und Söhne Gmb"));
}

// The units 1000 fill offsets 46 to 49. GE takes the first three digits, the fourth falls on the
// separator at 49, and everything after it sits one place to the right: DM starts with the blank
// and loses its last digit.
TEST(LogLineSplit, WidenedUnitsShiftTheFollowingFields)
{
    // Readers cut by fixed columns whatever the writer widened.
    const TLogEntry e = splitLogLine("Mo. 07.06.1999 09:00:00 19:00:00 10:00:00 2 V 1000 120,00 Dauer");
    EXPECT_EQ(e.GE, "100");
    EXPECT_EQ(e.DM, " 120,0");
    EXPECT_EQ(e.Verbindung, " Dauer");
}

// The opening part is 24 characters long and Logout starts at offset 24, so that field and the
// later ones come out empty. A field the line breaks off in keeps its beginning.
TEST(LogLineSplit, ShortLinesLeaveWhatIsThere)
{
    const TLogEntry opening = splitLogLine("Fr. 31.12.1999 21:15:07 ");
    EXPECT_EQ(opening.Login, "21:15:07");
    EXPECT_EQ(opening.Logout, "");
    EXPECT_EQ(opening.Verbindung, "");

    const TLogEntry cut = splitLogLine("Fr. 31.12.1999 21:15:07 21:28");
    EXPECT_EQ(cut.Logout, "21:28");
    EXPECT_EQ(cut.Dauer, "");

    const TLogEntry noName = splitLogLine("Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48");
    EXPECT_EQ(noName.DM, "  0,48");
    EXPECT_EQ(noName.Verbindung, "");

    const TLogEntry empty = splitLogLine(QString());
    EXPECT_EQ(empty.WT, "");
}

// The limit lies between 29 and 30 characters, so an opening part followed by up to five more
// characters still counts as running.
TEST(LogLineSplit, RunningCallLineIsShorterThanThirty)
{
    EXPECT_TRUE(isRunningCallLine(""));
    EXPECT_TRUE(isRunningCallLine("Fr. 31.12.1999 21:15:07 "));
    EXPECT_TRUE(isRunningCallLine(QString(29, QLatin1Char('x'))));
    EXPECT_FALSE(isRunningCallLine(QString(30, QLatin1Char('x'))));
    EXPECT_FALSE(isRunningCallLine("Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48"));
}

// The weekday follows the system language, which Qt reads from LC_ALL / LANG when
// the process starts; so a child of this runner is started with each language.
constexpr char kChildEnv[] = "TAKTOMAT_LOG_WEEKDAY_CHILD";

// Adding i moves on by whole days, here across the year end. Together the seven starts show each
// weekday once.
std::vector<TDateTime> weekOfStarts()
{
    std::vector<TDateTime> starts; // Monday 28.12.1998 to Sunday 03.01.1999
    for (int i = 0; i < 7; ++i)
        starts.push_back(at(1998, 12, 28, 12, 0, 0) + i);
    return starts;
}

// Prints one line per start for the parent test to read. The brackets keep the trailing blank of
// an opening part visible and set these lines apart from the test runner's own output.
TEST(LogLineWeekdayChild, PrintLines)
{
    if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "runs as the child of LogLineWeekday only";
    for (const TDateTime t : weekOfStarts())
        std::printf("LINE[%s]\n", openingPart(t).toUtf8().constData());
    // Picked by position: "Example" and "MidnightKeepsStartDate". Reordering the call table
    // changes what is printed here and breaks the expected lines of each language.
    for (const CallCase& c : {kCalls[0], kCalls[2]}) {
        ClosingInputs in = c.shown;
        in.startTime = c.start.value();
        std::printf("LINE[%s]\n", (openingPart(in.startTime) + closingPart(in).value()).toUtf8().constData());
    }
    std::fflush(stdout);
}

struct LanguageCase
{
    const char* locale;
    // In the order the child prints them: seven opening parts from Monday to Sunday, then the two
    // complete lines.
    std::vector<const char*> lines;
};

class LogLineWeekday : public ::testing::TestWithParam<LanguageCase>
{
};

// Starts this program again with the language set in its environment, collects the marked lines
// from its output and compares them in order. A child that skipped its test would print none and
// so fail the comparison.
TEST_P(LogLineWeekday, FirstTwoLettersOfTheSystemAbbreviation)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEnv), "1");
    // LC_ALL takes precedence over LANG, so a value inherited from the caller's environment has to
    // be replaced as well.
    env.insert("LC_ALL", GetParam().locale);
    env.insert("LANG", GetParam().locale);
    child.setProcessEnvironment(env);
    // The filter limits the child to the printing test, so it does not start children of its own.
    // The path is only available while the runner has a QCoreApplication object.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogLineWeekdayChild.PrintLines"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();

    QStringList lines;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // With the multiline option ^ and $ match at every line of the output instead of only at its
    // two ends.
    static const QRegularExpression re(QStringLiteral("^LINE\\[(.*)\\]$"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(out); it.hasNext();)
        lines << it.next().captured(1);

    QStringList expected;
    for (const char* line : GetParam().lines)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(lines, expected);
}

// Monday, Friday and Saturday give the same two letters in both languages; the other four days
// tell them apart. The test name takes the first five characters, such as de_DE, because a dot or
// hyphen is not allowed in it.
INSTANTIATE_TEST_SUITE_P(
    Languages, LogLineWeekday,
    ::testing::Values(
        LanguageCase{"de_DE.UTF-8",
                     {"Mo. 28.12.1998 12:00:00 ", "Di. 29.12.1998 12:00:00 ", "Mi. 30.12.1998 12:00:00 ",
                      "Do. 31.12.1998 12:00:00 ", "Fr. 01.01.1999 12:00:00 ", "Sa. 02.01.1999 12:00:00 ",
                      "So. 03.01.1999 12:00:00 ",
                      "Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48 Provider",
                      "Di. 29.12.1998 23:55:00 00:05:00 00:10:00 2 $   3   0,36 Nacht"}},
        LanguageCase{"en_US.UTF-8",
                     {"Mo. 28.12.1998 12:00:00 ", "Tu. 29.12.1998 12:00:00 ", "We. 30.12.1998 12:00:00 ",
                      "Th. 31.12.1998 12:00:00 ", "Fr. 01.01.1999 12:00:00 ", "Sa. 02.01.1999 12:00:00 ",
                      "Su. 03.01.1999 12:00:00 ",
                      "Fr. 31.12.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48 Provider",
                      "Tu. 29.12.1998 23:55:00 00:05:00 00:10:00 2 $   3   0,36 Nacht"}}),
    [](const auto& info) { return std::string(info.param.locale).substr(0, 5); });

} // namespace
