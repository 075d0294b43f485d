// Calls metered by the program itself, then priced again from their log lines.
#include "support/FrmMainFixture.h"

#include <QMenu>

#include "auswertix/CallLog.h"
#include "auswertix/Repricing.h"
#include "log/LogTable.h"

namespace {

struct MeteredCall
{
    const char* zoneItem;
    TDateTime start;
    int seconds;
};

class MeteredLogTest : public FrmMainTest
{
protected:
    // Meters each call by hand with ticks of 988 ms and gives the log's entries.
    CallLog meter(const std::vector<MeteredCall>& calls, std::initializer_list<const char*> menuItems = {})
    {
        TFrmMain& m = start(calls.front().start);
        for (const char* item : menuItems)
            action(m, item)->trigger();
        for (const MeteredCall& c : calls) {
            clock.set(c.start);
            action(m, c.zoneItem)->trigger();
            startManualCall();
            while (clock.now() - call(m).StartTime < c.seconds * double(OneSecond))
                tick();
            startManualCall();
        }
        const std::optional<LogTable> table = LogTable::load(dir.filePath("taktomat.LOG"));
        EXPECT_TRUE(table);
        return table ? readCallLog(*table) : CallLog{};
    }
};

} // namespace

TEST_F(MeteredLogTest, EntriesOfTheMeterAgreeWithTheTariffs)
{
    const CallLog log = meter({
        {"MnuCityZone", at(1999, 3, 16, 10, 0, 0), 13 * 60 + 7},   // working day
        {"MnuRegion50Zone", at(1999, 3, 16, 11, 50, 3), 25 * 60},  // into Nachmittag, 10Plus
        {"MnuRegion200Zone", at(1999, 3, 20, 20, 45), 30 * 60},    // Saturday 30 s units into Mondschein
        {"MnuTOnline", at(1999, 3, 16, 23, 50, 30), 40 * 60 + 11}, // across midnight, minutes
        {"MnuRegion200Zone", at(1998, 12, 25, 9, 58), 12 * 60},    // holiday row
        {"MnuRegion50Zone", at(1998, 12, 28, 4, 40), 90 * 60},     // special day, night
        {"MnuCityZone", at(1999, 3, 17, 20, 59, 40), 6 * 60},      // unit of Freizeit into 21:00
        {"MnuWU85", at(1999, 3, 17, 12, 0), 5 * 60},               // service number
    });
    ASSERT_EQ(log.calls.size(), 8u);
    ASSERT_TRUE(log.damaged.empty());
    const RepricingResult r = repriceLog(log, PricingSettings{});
    EXPECT_EQ(r.checked, 7);
    EXPECT_TRUE(r.differences.empty())
        << "line " << r.differences.front().line << ": " << r.differences.front().loggedUnits
        << " GE logged, " << r.differences.front().units << " re-priced";
    ASSERT_EQ(r.notRepriced.size(), 1u);
    EXPECT_EQ(r.notRepriced[0].line, 9);
}

TEST_F(MeteredLogTest, CityPlusIsdnAndBundlingFromTheSettings)
{
    // CityPlus units until the allowance of the billing month is used up,
    // then ordinary ones; ISDN with two channels counts two units a step.
    const CallLog log = meter(
        {
            {"MnuCityZone", at(1999, 3, 16, 14, 0), 50 * 60},
            {"MnuRegion50Zone", at(1999, 3, 16, 16, 0), 30 * 60},
        },
        {"MnuCityPlus", "MnuBuendelung"});
    ASSERT_EQ(log.calls.size(), 2u);
    PricingSettings s;
    s.cityPlus = true;
    s.bundling = true;
    s.cityPlusAllowance = cityPlusQuota(*main);
    EXPECT_TRUE(repriceLog(log, s).differences.empty());

    // Priced without them, both differ.
    EXPECT_EQ(repriceLog(log, PricingSettings{}).differences.size(), 2u);
}

TEST_F(MeteredLogTest, ACallOfMoreThanADayAgreesThoughItsDauerLostTheDay)
{
    // Saturday evening to Sunday evening: the log says 00:10:00 online.
    const CallLog log = meter({{"MnuCityZone", at(1999, 3, 20, 20, 0), 24 * 3600 + 10 * 60}});
    ASSERT_EQ(log.calls.size(), 1u);
    ASSERT_EQ(log.calls[0].seconds / 60, 10);
    EXPECT_TRUE(repriceLog(log, PricingSettings{}).differences.empty());

    // One unit more than metered is still a difference, not some other number of days.
    CallLog changed = log;
    changed.calls[0].units += 1;
    EXPECT_EQ(repriceLog(changed, PricingSettings{}).differences.size(), 1u);
}

TEST_F(MeteredLogTest, AChangedEntryIsListed)
{
    meter({{"MnuRegion50Zone", at(1999, 3, 16, 10, 0), 20 * 60},
           {"MnuCityZone", at(1999, 3, 16, 12, 0), 20 * 60}});
    // One unit fewer than metered on the first entry, the amount left alone.
    QFile f(dir.filePath("taktomat.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at47 = bytes.indexOf(" 47 ");
    ASSERT_GT(at47, 0) << bytes.constData();
    bytes.replace(at47, 4, " 46 ");
    const CallLog log = readCallLog(LogTable::fromBytes(bytes));
    const RepricingResult r = repriceLog(log, PricingSettings{});
    ASSERT_EQ(r.differences.size(), 1u);
    EXPECT_EQ(r.differences[0].line, 2);
    EXPECT_EQ(r.differences[0].loggedUnits, 46);
    EXPECT_EQ(r.differences[0].units, 47);
    EXPECT_EQ(r.differences[0].loggedCents, r.differences[0].cents);
}
