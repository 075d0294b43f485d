#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "auswertix/CallLog.h"
#include "auswertix/Csv.h"
#include "auswertix/Repricing.h"
#include "auswertix/Totals.h"
#include "log/LogLine.h"
#include "log/LogTable.h"

// Whole texts in failure messages, not bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QByteArray logBytes(std::initializer_list<const char*> lines, const char* end = "\r\n")
{
    QByteArray b = QByteArray(LogHeader) + end;
    for (const char* l : lines)
        b += QByteArray(l) + end;
    return b;
}

CallLog readBytes(const QByteArray& bytes)
{
    return readCallLog(LogTable::fromBytes(bytes));
}

QStringList keysOf(const TotalsTable& t)
{
    QStringList keys;
    for (const TotalsRow& r : t.rows)
        keys << r.key;
    return keys;
}

} // namespace

// A small log of old and new lines: a Windows-1252 name, a UTF-8 name, a line
// cut off, a date that is none and a call running at the end.
TEST(CallLogTest, ReadsMixedEncodingsAndNamesDamagedLines)
{
    QByteArray b = logBytes({
        "Mo. 14.03.1999 10:00:00 10:13:20 00:13:20 C V   9   1,09 M\xFCller",     // Windows-1252
        "Di. 15.03.1999 10:00:00 10:13:20 00:13:20 C V   9   1,09 M\xC3\xBCller", // UTF-8
        "Mi. 16.03.1999 10:00:00 10:13",                                          // cut off
        "Do. 32.03.1999 10:00:00 10:13:20 00:13:20 C V   9   1,09",               // no date
        "Fr. 19.03.1999 22:00:00 23:00:00 01:00:00 5 M  60   7,26",
    });
    b += "Sa. 20.03.1999 10:00:00 "; // a call still running
    const CallLog log = readBytes(b);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.names[log.calls[0].name], QStringLiteral("Müller"));
    EXPECT_EQ(log.calls[0].name, log.calls[1].name);
    EXPECT_EQ(log.calls[2].name, 0);
    EXPECT_EQ(log.calls[2].line, 6);
    EXPECT_EQ(log.calls[2].cents, 726);
    EXPECT_EQ(log.calls[2].zone, '5');
    ASSERT_EQ(log.damaged.size(), 2u);
    EXPECT_EQ(log.damaged[0].line, 4);
    EXPECT_EQ(log.damaged[1].line, 5);
    EXPECT_FALSE(log.damaged[1].reason.isEmpty());
}

// Amounts in whole pfennigs as the viewer's summary reads them, rounded half
// away from zero, whether the writer's form is read straight or by the general
// parser (a sign, an exponent); what no six columns of digits hold is damaged.
TEST(CallLogTest, AmountsInWholePfennigs)
{
    const struct
    {
        const char* dm;
        std::optional<int> cents; // none: the line is damaged
    } cases[] = {
        {" 14,52", 1452},         {" 0,125", 13},           {"-0,125", -13},      {" 1,005", 100},
        {"-1,005", -100},         {"   1e3", 100000},       {"999999", 99999900}, {"  9e99", std::nullopt},
        {"   inf", std::nullopt}, {"   nan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dm);
        const QByteArray line = "Fr. 19.03.1999 22:00:00 23:00:00 01:00:00 5 M  60 " + QByteArray(c.dm);
        const CallLog log = readBytes(logBytes({line.constData()}));
        if (!c.cents) {
            EXPECT_TRUE(log.calls.empty());
            ASSERT_EQ(log.damaged.size(), 1u);
            EXPECT_EQ(log.damaged[0].line, 2);
        } else {
            ASSERT_EQ(log.calls.size(), 1u);
            EXPECT_EQ(log.calls[0].cents, *c.cents);
            EXPECT_TRUE(log.damaged.empty());
        }
    }
}

// The calls of the parts read as one list, in order, past empty blocks.
TEST(CallListTest, BlocksReadAsOneList)
{
    const auto block = [](int firstLine, int n) {
        std::vector<CallRecord> b;
        for (int i = 0; i < n; ++i)
            b.push_back({.line = firstLine + i});
        return b;
    };
    const auto lines = [](const CallList& list) {
        std::vector<int> l;
        for (const CallRecord& c : list)
            l.push_back(c.line);
        return l;
    };
    CallList list;
    EXPECT_TRUE(list.begin() == list.end());
    list.append(std::vector<CallRecord>());
    list.append(block(1, 3));
    list.append(std::vector<CallRecord>());
    list.append(block(4, 2));
    list.append(std::vector<CallRecord>());
    list.push_back({.line = 6});
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(lines(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].line, int(i) + 1) << i;
    list.resize(4); // a whole block and part of one go
    EXPECT_EQ(lines(list), (std::vector<int>{1, 2, 3, 4}));
    list.resize(5);
    EXPECT_EQ(list[4].line, 0);
    EXPECT_EQ(list[3].line, 4);
    list.resize(0);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.begin() == list.end());
}

// A log larger than the parts it is read in reads as the viewer's table reads
// it: lines cut at every place, CR LF split between parts, lone LF and CR,
// Windows-1252 and UTF-8 names, damaged lines, a call still running.
TEST(CallLogTest, ReadInPartsAsTheViewerReadsIt)
{
    QByteArray b = QByteArray(LogHeader) + "\r\n";
    const char* const names[] = {" M\xFCller", " M\xC3\xBCller", "", " Provider"};
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\n"};
    for (int i = 0; i < 20000; ++i) {
        if (i % 7 == 3)
            b += "kaputt";
        else if (i % 7919 == 0)
            b += QByteArray(5000, 'x'); // longer than a small part
        else
            b += "Di. " + QByteArray::number(1 + i % 28).rightJustified(2, '0') +
                 ".03.1999 10:00:00 10:13:20 00:13:20 C V " +
                 QByteArray::number(i % 1000).rightJustified(3, ' ') + "   1,09" + names[i % 4];
        b += ends[(i / 3) % 4];
    }
    b += "Sa. 20.03.1999 10:00:00 ";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("gross.LOG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();

    const CallLog whole = readCallLog(*LogTable::load(f.fileName()));
    for (qsizetype partSize : {qsizetype(4096), qsizetype(65536), CallLogPartSize}) {
        SCOPED_TRACE(partSize);
        const std::optional<CallLog> parts = readCallLogFile(f.fileName(), partSize);
        ASSERT_TRUE(parts);
        ASSERT_EQ(parts->calls.size(), whole.calls.size());
        for (size_t i = 0; i < whole.calls.size(); ++i) {
            const CallRecord &a = whole.calls[i], &c = parts->calls[i];
            ASSERT_EQ(c.line, a.line) << i;
            ASSERT_EQ(parts->names[c.name], whole.names[a.name]) << i;
            ASSERT_EQ(std::tie(c.julianDay, c.login, c.seconds, c.units, c.cents, c.zone, c.tariff),
                      std::tie(a.julianDay, a.login, a.seconds, a.units, a.cents, a.zone, a.tariff))
                << i;
        }
        ASSERT_EQ(parts->damaged.size(), whole.damaged.size());
        for (size_t i = 0; i < whole.damaged.size(); ++i)
            EXPECT_EQ(parts->damaged[i].line, whole.damaged[i].line);
    }
    EXPECT_EQ(whole.names.size(), 3); // the two Müller are one
    EXPECT_GT(whole.damaged.size(), 4u);
    EXPECT_FALSE(readCallLogFile(dir.filePath("fehlt.LOG")));
}

// A large log is grouped in runs side by side: the same table as the same
// calls held in one block, for every grouping, with groups that span the runs
// and one that first appears in the last run.
TEST(TotalsTest, LargeLogGroupedInRunsAsInOne)
{
    CallLog parts, whole;
    parts.names = whole.names = {QString(), QStringLiteral("Provider"), QStringLiteral("arcor")};
    std::vector<CallRecord> all, block;
    const int32_t firstDay = int32_t(QDate(1998, 11, 20).toJulianDay());
    for (int i = 0; i < 450000; ++i) {
        CallRecord c{.line = i + 2,
                     .julianDay = firstDay + i / 1000,
                     .login = i % 86400,
                     .seconds = 1 + i % 3600,
                     .cents = 12 + i % 997,
                     .name = i / 5 % 3,
                     .units = int16_t(1 + i % 50),
                     .zone = i > 420000 && i % 11 == 0 ? 'F' : "C52ST"[i / 7 % 5],
                     .tariff = "M$FVNPS"[i / 13 % 7]};
        all.push_back(c);
        block.push_back(c);
        if (block.size() == 3000 + parts.calls.blocks().size() % 7 * 1000)
            parts.calls.append(std::exchange(block, {}));
    }
    parts.calls.append(std::move(block));
    whole.calls.append(std::move(all));
    ASSERT_GT(parts.calls.blocks().size(), 50u);
    const DayRange someMonths{QDate(1999, 2, 3), QDate(1999, 9, 30)};
    for (int g = 0; g <= int(Grouping::Verbindung); ++g)
        for (const DayRange& range : {DayRange{}, someMonths}) {
            SCOPED_TRACE(g);
            const TotalsTable a = computeTotals(parts, Grouping(g), 15, range),
                              b = computeTotals(whole, Grouping(g), 15, range);
            ASSERT_EQ(keysOf(a), keysOf(b));
            for (size_t r = 0; r < a.rows.size(); ++r)
                EXPECT_EQ(std::tie(a.rows[r].calls, a.rows[r].seconds, a.rows[r].units, a.rows[r].cents),
                          std::tie(b.rows[r].calls, b.rows[r].seconds, b.rows[r].units, b.rows[r].cents))
                    << r;
            EXPECT_EQ(a.sum.calls, b.sum.calls);
            EXPECT_EQ(a.sum.cents, b.sum.cents);
        }
}

TEST(TotalsTest, BillingMonthsBeginOnTheStartDay)
{
    // Start day 15: the 14th closes a period, the 15th opens the next. A start
    // day of 31 is the last day of a shorter month.
    const CallLog log = readBytes(logBytes({
        "So. 14.02.1999 10:00:00 10:01:00 00:01:00 C F   1   0,12",
        "Mo. 15.02.1999 10:00:00 10:01:00 00:01:00 C V   1   0,12",
        "So. 14.03.1999 10:00:00 10:01:00 00:01:00 C F   1   0,12",
        "Mo. 15.03.1999 10:00:00 10:01:00 00:01:00 C V   1   0,12",
    }));
    const TotalsTable t = computeTotals(log, Grouping::Abrechnung, 15);
    EXPECT_EQ(keysOf(t),
              (QStringList{"15.01.1999-14.02.1999", "15.02.1999-14.03.1999", "15.03.1999-14.04.1999"}));
    EXPECT_EQ(t.rows[1].calls, 2);

    EXPECT_EQ(billingPeriodOf(QDate(1999, 2, 28), 31).first, QDate(1999, 2, 28));
    EXPECT_EQ(billingPeriodOf(QDate(1999, 2, 27), 31).first, QDate(1999, 1, 31));
    EXPECT_EQ(billingPeriodOf(QDate(1999, 3, 30), 31).last, QDate(1999, 3, 30));
    EXPECT_EQ(billingPeriodOf(QDate(1999, 1, 1), 1).first, QDate(1999, 1, 1));
}

TEST(TotalsTest, GroupsAddUpExactlyInPfennigs)
{
    // 0,1 + 0,2 in floating point is not 0,3; in pfennigs it is.
    const CallLog log = readBytes(logBytes({
        "Mo. 15.03.1999 10:00:00 23:00:00 13:00:00 C V 100  12,10 Arcor",
        "Di. 16.03.1999 09:00:00 22:00:00 13:00:00 2 V   1   0,10 Arcor",
        "Mi. 17.03.1999 21:00:00 21:01:00 00:01:00 T M   1   0,20",
        "Mo. 22.03.1999 21:00:00 21:01:00 00:01:00 5 M   1   0,12 Telekom",
        "Do. 01.04.1999 21:00:00 21:01:00 00:01:00 C M   1   0,12 arcor2",
    }));
    const TotalsTable month = computeTotals(log, Grouping::Monat, 1);
    EXPECT_EQ(keysOf(month), (QStringList{"1999-03", "1999-04"}));
    EXPECT_EQ(month.rows[0].cents, 1252);
    EXPECT_EQ(totalDuration(month.rows[0].seconds), QStringLiteral("26:02:00")); // hours past 24
    EXPECT_EQ(month.sum.cents, 1264);
    EXPECT_EQ(month.sum.calls, 5);
    EXPECT_EQ(month.sum.units, 104);

    EXPECT_EQ(keysOf(computeTotals(log, Grouping::Woche, 1)),
              (QStringList{"1999-W11", "1999-W12", "1999-W13"}));
    EXPECT_EQ(keysOf(computeTotals(log, Grouping::Zone, 1)),
              (QStringList{"C City Call", "5 Regio Call", "2 German Call", "T T-Online"}));
    EXPECT_EQ(keysOf(computeTotals(log, Grouping::Tarif, 1)), (QStringList{"M Mondschein", "V Vormittag"}));
    const TotalsTable names = computeTotals(log, Grouping::Verbindung, 1);
    EXPECT_EQ(keysOf(names), (QStringList{"(ohne Namen)", "Arcor", "arcor2", "Telekom"}));
    EXPECT_EQ(names.rows[1].cents, 1220);

    // The date range takes the days at both ends.
    const TotalsTable days = computeTotals(log, Grouping::Tag, 1, {QDate(1999, 3, 16), QDate(1999, 3, 22)});
    EXPECT_EQ(keysOf(days), (QStringList{"1999-03-16", "1999-03-17", "1999-03-22"}));
    EXPECT_EQ(days.sum.cents, 42);
    EXPECT_EQ(averageCents(days.sum), 14);
}

// CSV as a German spreadsheet opens it, byte for byte.
TEST(CsvTest, TotalsAsFileAndAsStream)
{
    const CallLog log = readBytes(logBytes({
        "Mo. 15.03.1999 10:00:00 10:13:20 01:23:45 C V 120  14,52 Arcor; \"privat\"",
        "Do. 01.04.1999 21:00:00 21:01:00 00:01:00 C M   1   0,12",
    }));
    const QByteArray file =
        csvText(totalsTable(computeTotals(log, Grouping::Verbindung, 1), true), CsvTarget::File);
    EXPECT_EQ(file, QByteArray("\xEF\xBB\xBF"
                               "Verbindung;Verbindungen;Dauer;Einheiten;DM;DM je Verbindung\r\n"
                               "(ohne Namen);1;00:01:00;1;0,12;0,12\r\n"
                               "\"Arcor; \"\"privat\"\"\";1;01:23:45;120;14,52;14,52\r\n"
                               "Summe;2;01:24:45;121;14,64;7,32\r\n"));
    const QByteArray stream =
        csvText(totalsTable(computeTotals(log, Grouping::Monat, 1), false), CsvTarget::Stream);
    EXPECT_EQ(stream, QByteArray("Monat;Verbindungen;Dauer;Einheiten;DM\n"
                                 "1999-03;1;01:23:45;120;14,52\n"
                                 "1999-04;1;00:01:00;1;0,12\n"
                                 "Summe;2;01:24:45;121;14,64\n"));
}

// Hand-checked prices: a Regio Call of 20 minutes on Tuesday 16 March 1999 from
// 10:00 has units of 26 s beginning at 0 s, 26 s, ... 1196 s: 47 units. The 24
// counted from 624 s on, after ten minutes, cost 0,109 (analog) or 0,085 (ISDN)
// instead of 0,121: 24 x 0,121 + 23 x 0,109 = 5,411.
TEST(RepricingTest, PricesAsTheMeterDoes)
{
    const CallLog log = readBytes(logBytes({
        "Di. 16.03.1999 10:00:00 10:20:00 00:20:00 5 V  47   5,41",
        "Di. 16.03.1999 21:15:07 21:28:27 00:13:20 C M   4   0,48 Provider",
        "Di. 16.03.1999 22:00:00 22:10:00 00:10:00 T M   3   0,91",
        "Mi. 17.03.1999 10:00:00 10:02:00 00:02:00 S S   8   0,97",
        "Mi. 17.03.1999 10:00:00 10:20:00 00:20:00 5 V  45   5,34",
    }));
    int used = 0;
    const PricingSettings analog;
    CallPrice p = priceCall(log.calls[0], tzRegion50, analog, used);
    EXPECT_EQ(p.units, 47);
    EXPECT_EQ(p.cents, 541);
    PricingSettings isdn;
    isdn.analog = false;
    EXPECT_EQ(priceCall(log.calls[0], tzRegion50, isdn, used).cents, 486); // 24 x 0,121 + 23 x 0,085
    PricingSettings bundled;
    bundled.bundling = true;
    const CallPrice twice = priceCall(log.calls[0], tzRegion50, bundled, used);
    EXPECT_EQ(twice.units, 94);
    EXPECT_EQ(twice.cents, 1082); // 48 x 0,121 + 46 x 0,109
    // T-Online: Mondschein units of 240 s plus 0,05 a started minute; at
    // 00:10:00 the eleventh minute has begun: 3 x 0,121 + 11 x 0,05.
    EXPECT_EQ(priceCall(log.calls[2], tzTOnline, analog, used).cents, 91);

    const RepricingResult r = repriceLog(log, analog);
    EXPECT_EQ(r.checked, 4);
    ASSERT_EQ(r.differences.size(), 1u);
    EXPECT_EQ(r.differences[0].line, 6);
    EXPECT_EQ(r.differences[0].loggedUnits, 45);
    EXPECT_EQ(r.differences[0].units, 47);
    EXPECT_EQ(r.differences[0].cents, 541);
    ASSERT_EQ(r.notRepriced.size(), 1u);
    EXPECT_EQ(r.notRepriced[0].line, 5);
    EXPECT_TRUE(r.notRepriced[0].reason.contains(QStringLiteral("Servicenummer")));
    EXPECT_EQ(csvText(differencesTable(r), CsvTarget::Stream),
              QByteArray("Zeile;Datum;Login;GE;GE nachgerechnet;DM;DM nachgerechnet\n"
                         "6;17.03.1999;10:00:00;45;47;5,34;5,41\n"));
    // The window's file has both lists in line order.
    EXPECT_EQ(csvText(repricingTable(r), CsvTarget::File),
              QByteArray("\xEF\xBB\xBF"
                         "Zeile;Datum;Login;GE;GE nachgerechnet;DM;DM nachgerechnet;Grund\r\n"
                         "5;17.03.1999;10:00:00;8;;0,97;;Servicenummer: welche, steht nicht im Protokoll\r\n"
                         "6;17.03.1999;10:00:00;45;47;5,34;5,41;\r\n"));
}

TEST(RepricingTest, CityPlusAllowanceRunsPerBillingMonth)
{
    // Three City Calls of 29 minutes on working afternoons with CityPlus and an
    // allowance of 30 units: 20 units of 90 s each; the second call finds 10
    // CityPlus units left and pays for the other 10, the third begins a new
    // billing month.
    const CallLog log = readBytes(logBytes({
        "Di. 16.03.1999 14:00:00 14:29:00 00:29:00 C P  20   0,00",
        "Mi. 17.03.1999 14:00:00 14:29:00 00:29:00 C N  20   1,21",
        "Do. 01.04.1999 14:00:00 14:29:00 00:29:00 C P  20   0,00",
    }));
    PricingSettings s;
    s.cityPlus = true;
    s.cityPlusAllowance = 30;
    int used = 0;
    EXPECT_EQ(priceCall(log.calls[0], tzCity, s, used).cityPlusUnits, 20);
    const CallPrice second = priceCall(log.calls[1], tzCity, s, used);
    EXPECT_EQ(second.cityPlusUnits, 10);
    EXPECT_EQ(second.units, 20);
    EXPECT_EQ(second.cents, 121);
    EXPECT_EQ(second.tariff, QLatin1Char('N'));
    EXPECT_TRUE(repriceLog(log, s).differences.empty());

    // From the 17th on, the first call's units still count against the allowance.
    DayRange from17{QDate(1999, 3, 17), QDate()};
    const RepricingResult r = repriceLog(log, s, from17);
    EXPECT_EQ(r.checked, 2);
    EXPECT_TRUE(r.differences.empty());
    from17.to = QDate(1999, 3, 31);
    EXPECT_EQ(repriceLog(log, s, from17).checked, 1);
}

// A log large enough to be priced in parts side by side gives what its
// billing months give priced one by one, in file order.
TEST(RepricingTest, LargeLogPricedInPartsAsMonthByMonth)
{
    PricingSettings s;
    s.cityPlus = true;
    s.cityPlusAllowance = 300;
    s.startDay = 15;
    CallLog whole;
    std::vector<CallLog> months(3);
    std::vector<CallRecord> all;
    for (int i = 0; i < 45000; ++i) {
        const int month = i / 15000;
        // 15,000 calls in each billing month from the 15th, 600 a day.
        const QDate day = QDate(1999, 1 + month, 15).addDays(i % 15000 / 600);
        CallRecord c{.line = i + 2,
                     .julianDay = int32_t(day.toJulianDay()),
                     .login = 36000 + i % 600 * 60,
                     .seconds = 60 + i % 7 * 90,
                     .cents = 0,
                     .name = 0,
                     .units = int16_t(1 + i % 7),
                     .zone = i % 97 == 0 ? 'S' : 'C',
                     .tariff = 'V'};
        // A unit of 90 s, paid or from CityPlus: some entries agree, most do not.
        c.cents = i % 3 == 0 ? 0 : 12 * c.units + i % 2;
        all.push_back(c);
        months[size_t(month)].calls.push_back(c);
    }
    whole.calls.append(std::move(all));
    const RepricingResult r = repriceLog(whole, s);
    RepricingResult expected;
    for (const CallLog& m : months) {
        const RepricingResult part = repriceLog(m, s);
        expected.checked += part.checked;
        expected.differences.insert(expected.differences.end(), part.differences.begin(),
                                    part.differences.end());
        expected.notRepriced.insert(expected.notRepriced.end(), part.notRepriced.begin(),
                                    part.notRepriced.end());
    }
    EXPECT_EQ(r.checked, expected.checked);
    ASSERT_EQ(r.differences.size(), expected.differences.size());
    ASSERT_GT(r.differences.size(), 1000u);
    ASSERT_LT(r.differences.size(), size_t(r.checked)) << "some agree";
    for (size_t i = 0; i < r.differences.size(); ++i)
        ASSERT_EQ(std::tie(r.differences[i].line, r.differences[i].units, r.differences[i].cents),
                  std::tie(expected.differences[i].line, expected.differences[i].units,
                           expected.differences[i].cents))
            << i;
    ASSERT_EQ(r.notRepriced.size(), expected.notRepriced.size());
    EXPECT_EQ(r.notRepriced.back().line, expected.notRepriced.back().line);
}

TEST(WhatIfTest, SameCallsUnderAnotherZonePerBillingMonth)
{
    const CallLog log = readBytes(logBytes({
        "Di. 16.03.1999 10:00:00 10:20:00 00:20:00 5 V  47   5,41",
        "Di. 16.03.1999 21:00:00 21:12:30 00:12:30 C M   4   0,48",
        "Mi. 17.03.1999 10:00:00 10:02:00 00:02:00 S S   8   0,97",
        "Do. 01.04.1999 10:00:00 10:09:10 00:09:10 C V   7   0,85",
    }));
    WhatIf w;
    w.zone = tzCity;
    const WhatIfTable t = whatIfTotals(log, w);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].key, QStringLiteral("01.03.1999-31.03.1999"));
    EXPECT_EQ(t.rows[0].paidCents, 541 + 48 + 97);
    // As City Calls: 20 min of 90 s units are 14 units, the service call's 2 min 2 units.
    EXPECT_EQ(t.rows[0].cents, 169 + 48 + 24);
    EXPECT_EQ(t.rows[0].notPriced, 0);
    EXPECT_EQ(t.sum.cents, 169 + 48 + 24 + 85);
    // Within a range only its calls, in the billing months they fall in.
    const WhatIfTable april = whatIfTotals(log, w, DayRange{QDate(1999, 3, 17), QDate(1999, 4, 30)});
    ASSERT_EQ(april.rows.size(), 2u);
    EXPECT_EQ(april.rows[0].calls, 1);
    EXPECT_EQ(april.sum.paidCents, 97 + 85);
    EXPECT_EQ(april.sum.cents, 24 + 85);

    // In their own zones the service number keeps what was paid.
    const WhatIfTable own = whatIfTotals(log, WhatIf{});
    EXPECT_EQ(own.rows[0].cents, own.rows[0].paidCents);
    EXPECT_EQ(own.sum.notPriced, 1);
    EXPECT_EQ(
        csvText(whatIfTable(own), CsvTarget::Stream).split('\n').front(),
        QByteArray("Abrechnungszeitraum;Verbindungen;DM bezahlt;DM wäre;Differenz;nicht nachrechenbar"));
}
