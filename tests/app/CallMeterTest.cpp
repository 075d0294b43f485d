// The call meter on its own: no window, the clock moved by hand.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/CallMeter.h"
#include "log/LogLine.h"
#include "platform/AppPaths.h"
#include "platform/Formats.h"

namespace {

// A moment is a count of days with the time as its fraction, so the two encoded parts can be
// added.
TDateTime at(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return datetime::encodeDate(y, mo, d) + datetime::encodeTime(h, mi, s);
}

// The effects as short words, for comparing their order.
QStringList words(const CallEffects& effects)
{
    // A prepared log file is given by its bare file name and a signal by its enum number, so the
    // tests can compare whole lists without paths.
    QStringList out;
    for (const CallEffect& e : effects) {
        switch (e.kind) {
        case CallEffect::Kind::PrepareLogFile:
            out << QStringLiteral("prepare ") + apppaths::fileName(e.file);
            break;
        case CallEffect::Kind::WriteInterim:
            out << QStringLiteral("interim");
            break;
        case CallEffect::Kind::WriteOpening:
            out << QStringLiteral("opening");
            break;
        case CallEffect::Kind::WriteClosing:
            out << QStringLiteral("closing");
            break;
        case CallEffect::Kind::AskName:
            out << QStringLiteral("ask name");
            break;
        case CallEffect::Kind::PlaySignal:
            out << QStringLiteral("signal %1").arg(int(e.signal));
            break;
        case CallEffect::Kind::RepaintCountdown:
            out << QStringLiteral("repaint");
            break;
        case CallEffect::Kind::TrayIcon:
            out << (e.red ? QStringLiteral("icon red") : QStringLiteral("icon black"));
            break;
        case CallEffect::Kind::ToolTip:
            out << QStringLiteral("tooltip");
            break;
        case CallEffect::Kind::ShowInTitleBar:
            out << QStringLiteral("title");
            break;
        case CallEffect::Kind::RestoreTitleBar:
            out << QStringLiteral("restore title");
            break;
        case CallEffect::Kind::Close:
            out << QStringLiteral("close");
            break;
        }
    }
    return out;
}

// Gives the first effect of the kind, or nullptr. The pointer leads into the list passed in, so
// with a temporary list it is good just until the end of the full expression.
const CallEffect* find(const CallEffects& effects, CallEffect::Kind kind)
{
    for (const CallEffect& e : effects)
        if (e.kind == kind) return &e;
    return nullptr;
}

// The signal matters for PlaySignal alone. Leaving the argument out there counts the unit-end
// warnings and passes over amount and time signals.
int count(const CallEffects& effects, CallEffect::Kind kind, Signal signal = Signal::UnitEnd)
{
    int n = 0;
    for (const CallEffect& e : effects)
        n += e.kind == kind && (kind != CallEffect::Kind::PlaySignal || e.signal == signal);
    return n;
}

// A test starts with an idle meter, default options and a clock standing at 10:00 on a workday,
// which is Vormittag with 90 s City Call units. The options are handed to the meter with each
// call, so a test can change them in the middle of a connection and see the effect at the next
// tick.
class CallMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program path lies outside the fixture and would outlast it, so TearDown clears it
        // again. Log names given without a folder are expected under /prog.
        apppaths::setProgramPathForTests(QStringLiteral("/prog/taktomat"));
        meter.setLogFileName(QStringLiteral("/prog/taktomat.LOG"));
    }
    void TearDown() override { apppaths::setProgramPathForTests(QString()); }

    CallEffects startManual() { return meter.startStopClicked(true, options, now); }
    CallEffects stopManual() { return meter.startStopClicked(false, options, now); }

    // The clock moves before the meter is asked. The default step is a little short of a second,
    // so ticks do not fall on whole seconds: 91 of them last 89.908 s and 92 last 90.896 s.
    CallEffects tick(long long ms = 988)
    {
        now += double(ms) / 86400000.0;
        return meter.tick(options, now);
    }
    // Ticks until the predicate holds; the effects of every tick go to all.
    template <typename Pred> bool tickUntil(Pred pred, int maxTicks = 2000, CallEffects* all = nullptr)
    {
        // The predicate is first asked after a tick, so at least one passes even if it already
        // held. With the default step 2000 ticks cover 1976 s; a false result means the condition
        // did not come about in that time.
        for (int i = 0; i < maxTicks; ++i) {
            const CallEffects e = tick();
            if (all) all->insert(all->end(), e.begin(), e.end());
            if (pred()) return true;
        }
        return false;
    }

    // The tariff choice is numbered as in zoneFromProfileChoice, and the lead time is in seconds.
    // Profiles are appended, so a test that reuses a name clears the list first.
    void addProfile(const QString& name, int tariffChoice, int leadTime = 0,
                    const QString& logFile = profile::MenuChoice)
    {
        ConnectionEntry e;
        e.name = name;
        e.profile.TariffChoice = tariffChoice;
        e.profile.LeadTime = leadTime;
        e.profile.LogFile = logFile;
        options.connections.push_back(e);
    }

    const CallDisplay& shown() const { return meter.display(); }

    Options options;
    CallMeter meter;
    TDateTime now = at(1999, 3, 16, 10); // a Tuesday
};

TEST_F(CallMeterTest, ManualCityCallCountsTheNextUnitAfterNinetySeconds)
{
    const CallEffects started = startManual();
    // The first unit is charged at the start, before a tick has run, which is why an interim write
    // already comes ahead of the opening part.
    EXPECT_EQ(words(started), QStringList({"icon red", "interim", "opening"}));
    EXPECT_TRUE(meter.online());
    EXPECT_TRUE(meter.call().ManualCall);
    EXPECT_FALSE(meter.endsWithConnection());
    EXPECT_EQ(shown().betrag, QStringLiteral("0,12"));
    EXPECT_EQ(shown().einheiten, QStringLiteral("1"));
    EXPECT_EQ(shown().tarif, QStringLiteral("V"));
    EXPECT_EQ(shown().tarifHint, QStringLiteral("Vormittagstarif"));
    EXPECT_EQ(shown().zone, QStringLiteral("C"));
    EXPECT_EQ(shown().zoneHint, QStringLiteral("CityCall"));
    EXPECT_TRUE(shown().taktomatRed);

    EXPECT_EQ(words(tick()), QStringList({"tooltip", "title"}));
    EXPECT_TRUE(shown().zeit == "00:00:00" || shown().zeit == "00:00:01") << shown().zeit.toStdString();
    // The countdown rounds up: after 0.988 s there are 89.012 s left, shown as 1:30.
    EXPECT_EQ(shown().countDown, QStringLiteral("1:30"));
    QString last;
    CallEffects all;
    ASSERT_TRUE(tickUntil(
        [&] {
            // Keeps the last countdown seen within the first unit. The tick at 89.908 s leaves
            // 0.092 s, which still reads 0:01, so the display does not reach zero before the step.
            if (shown().einheiten == "1") last = shown().countDown;
            return shown().einheiten != "1";
        },
        2000, &all));
    EXPECT_EQ(last, QStringLiteral("0:01"));
    EXPECT_EQ(shown().einheiten, QStringLiteral("2"));
    // Two units are 2 x 0.121 = 0.242 DM.
    EXPECT_EQ(shown().betrag, QStringLiteral("0,24"));
    EXPECT_EQ(shown().countDown, QStringLiteral("1:30"));
    EXPECT_EQ(count(all, CallEffect::Kind::WriteInterim), 1) << "one interim file per unit step";
    const double elapsedSeconds = meter.call().Elapsed * 86400;
    // The step falls in the first tick at or after 90 s, here at 90.896 s, so the overshoot stays
    // below one tick.
    EXPECT_GE(elapsedSeconds, 90.0);
    EXPECT_LT(elapsedSeconds, 91.0);

    const CallEffects stopped = stopManual();
    // The closing part has to come before the log file is prepared again, because it still belongs
    // to the finished call.
    EXPECT_EQ(words(stopped),
              QStringList({"icon black", "tooltip", "restore title", "closing", "prepare taktomat.LOG"}));
    EXPECT_EQ(find(stopped, CallEffect::Kind::ToolTip)->text, QStringLiteral("Taktomat Pro"));
    EXPECT_FALSE(meter.online());
    EXPECT_FALSE(meter.call().ManualCall);
    EXPECT_FALSE(shown().taktomatRed);
    EXPECT_EQ(shown().betrag, QStringLiteral("0,24")) << "the finished call stays on show";
    // The closing part carries what the window shows.
    const ClosingInputs& entry = find(stopped, CallEffect::Kind::WriteClosing)->entry;
    // The clock has not moved since the last tick, so the entry and the window must agree exactly.
    EXPECT_EQ(entry.shownOnlineTime, shown().zeit);
    EXPECT_EQ(entry.zoneLetter, QStringLiteral("C"));
    EXPECT_EQ(entry.tariffLetter, QStringLiteral("V"));
    EXPECT_EQ(entry.units, 2);
    EXPECT_EQ(entry.shownCost, QStringLiteral("0,24"));
    EXPECT_EQ(entry.startTime, at(1999, 3, 16, 10));
    EXPECT_TRUE(tick().empty()) << "an idle tick does nothing of the meter's";
}

// The end of a unit moves on by the unit's length and not from the moment the tick noticed it;
// otherwise late ticks would add up and units would be lost over a long call.
TEST_F(CallMeterTest, UnitsNeverDriftAndCatchUpOnePerTickAfterAStall)
{
    startManual();
    // 30 minutes of ticks that come a little late: after 1800 s there were 20 full units.
    for (int i = 0; i < 1800; ++i)
        tick(1000);
    // 1800 s / 90 s gives 20 completed units, plus the one charged at the start.
    EXPECT_EQ(meter.call().Units, 21);
    // Held up for five units' time: one unit per tick until caught up.
    const int before = meter.call().Units;
    // 450 s are five unit lengths, but a tick books one step. The four 1 ms ticks book the others,
    // and the last tick finds nothing left to book, being far too short to reach a new unit end.
    tick(450000);
    EXPECT_EQ(meter.call().Units, before + 1);
    for (int i = 0; i < 4; ++i)
        tick(1);
    EXPECT_EQ(meter.call().Units, before + 5);
    tick(1);
    EXPECT_EQ(meter.call().Units, before + 5);
}

// Wednesday at 14:00 is Nachmittag, so an ordinary City Call shows N. The cases check the very
// first unit, which is booked in the start call itself.
TEST_F(CallMeterTest, FirstUnitFollowsTheSpecialTariffs)
{
    struct Case
    {
        const char* what;
        TTariffZone zone;
        bool bundling, cityPlus;
        int used; // CityPlus units used before the call
        const char* betrag;
        const char* einheiten;
        const char* tarif;
        int units, cityPlusUnits, usedAfter;
    };
    // The default allowance is 400 units: a count of 399 leaves one CityPlus unit and 400 leaves
    // none. CityPlus units cost nothing and are counted apart from the paid ones, yet the shown
    // number is the sum of both. In the bundled case the label says P although one of the two
    // units is paid. T-Online comes to 0.121 + 0.05 = 0.171 DM.
    const Case cases[] = {
        {"City Call", tzCity, false, false, 0, "0,12", "1", "N", 1, 0, 0},
        {"channel bundling", tzCity, true, false, 0, "0,24", "2", "N", 2, 0, 0},
        {"CityPlus", tzCity, false, true, 10, "0,00", "1", "P", 0, 1, 11},
        // One unit of the allowance left for a bundled step: the other is paid.
        {"bundled CityPlus step at the end", tzCity, true, true, 399, "0,12", "2", "P", 1, 1, 400},
        {"allowance used up", tzCity, false, true, 400, "0,12", "1", "N", 1, 0, 400},
        // The unit and the first started minute.
        {"T-Online", tzTOnline, false, false, 0, "0,17", "1", "N", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call is left running, so each case needs its own meter. The options are shared,
        // which is why all three settings are written every time.
        CallMeter m;
        options.zone = c.zone;
        options.bundling = c.bundling;
        options.cityPlus = c.cityPlus;
        // The used units must be set before the start, since the first unit is already decided
        // there.
        m.setCityPlusUsed(c.used);
        m.startStopClicked(true, options, at(1999, 3, 17, 14)); // Wednesday afternoon
        EXPECT_EQ(m.display().betrag, QLatin1String(c.betrag));
        EXPECT_EQ(m.display().einheiten, QLatin1String(c.einheiten));
        EXPECT_EQ(m.display().tarif, QLatin1String(c.tarif));
        EXPECT_EQ(m.call().Units, c.units);
        EXPECT_EQ(m.call().CityPlusUnits, c.cityPlusUnits);
        EXPECT_EQ(m.call().CityPlusUsed, c.usedAfter);
    }
}

TEST_F(CallMeterTest, TenPlusPriceAfterTenMinutesInRegioCall)
{
    // Regio Call on a workday morning has 26 s units. Step 23 falls at 598 s, just short of ten
    // minutes, and step 24 at 624 s is the first discounted one. Up to 900 s there are 34 steps,
    // 11 of them discounted.
    now = at(1999, 3, 16, 9);
    options.zone = tzRegion50;
    startManual();
    EXPECT_EQ(shown().zone, QStringLiteral("5"));
    int discountedSteps = 0;
    for (int i = 0; i < 15 * 60; ++i) {
        const int units = meter.call().Units;
        tick(1000);
        // Steps are found by comparing the unit count before and after the tick, so the test's own
        // tally does not rest on the meter's DiscountUnits.
        if (meter.call().Units != units && meter.call().Elapsed >= TenPlusThreshold) ++discountedSteps;
    }
    EXPECT_GT(discountedSteps, 0);
    EXPECT_EQ(meter.call().DiscountUnits, discountedSteps);
    // discountedSteps is captured by reference, so the second use below sees the value raised
    // after the ISDN step.
    const auto expected = [&](long double tenPlusPrice) {
        return fmt::amount(
            float((meter.call().Units - discountedSteps) * UnitPrice + discountedSteps * tenPlusPrice));
    };
    // 24 x 0.121 + 11 x 0.109 = 4.103 DM.
    EXPECT_EQ(shown().betrag, expected(TenPlusPriceAnalog));
    // On ISDN the next step prices every discounted unit at the ISDN price.
    options.analogLine = false;
    ASSERT_TRUE(tickUntil([&] { return meter.call().DiscountUnits != discountedSteps; }));
    ++discountedSteps;
    // The amount falls although a unit was added: 24 x 0.121 + 12 x 0.085 = 3.924 DM. The cost is
    // worked out anew from the unit counts and not summed up step by step.
    EXPECT_EQ(shown().betrag, expected(TenPlusPriceIsdn));
}

TEST_F(CallMeterTest, TOnlineChargesEachStartedMinuteAndLogsWhatIsShown)
{
    options.zone = tzTOnline;
    const CallEffects started = startManual();
    EXPECT_EQ(find(started, CallEffect::Kind::WriteInterim)->entry.shownCost, QStringLiteral("0,17"));
    tick();
    EXPECT_EQ(shown().betrag, QStringLiteral("0,17")) << "the first tick charges no second minute";
    EXPECT_EQ(shown().zone, QStringLiteral("T"));
    // At one full minute the second one has begun, so the minute charge doubles while the first
    // unit still runs: 0.121 + 2 x 0.05 = 0.221 DM.
    ASSERT_TRUE(tickUntil([&] { return shown().zeit == "00:01:00"; }));
    EXPECT_EQ(meter.call().OnlineMinutes, 2);
    EXPECT_EQ(shown().betrag, QStringLiteral("0,22"));
    // At the unit step the interim file takes the minute charge of the same tick.
    CallEffects all;
    // T-Online uses the City Call row, so the second unit begins at 90 s, within the second
    // minute: 0.242 + 0.10 = 0.342 DM.
    ASSERT_TRUE(tickUntil([&] { return meter.call().Units == 2; }, 2000, &all));
    EXPECT_EQ(shown().betrag, QStringLiteral("0,34")) << "two units and two minutes";
    EXPECT_EQ(find(all, CallEffect::Kind::WriteInterim)->entry.shownCost, QStringLiteral("0,34"));
}

TEST_F(CallMeterTest, ServiceNumber01802RunsForeverWithoutWarning)
{
    options.zone = tzWU82;
    startManual();
    EXPECT_EQ(shown().tarif, QStringLiteral("S"));
    EXPECT_EQ(shown().zone, QStringLiteral("S"));
    CallEffects all;
    // 300 ticks last 296.4 s. The table gives this zone 100 s, so metering by that length would
    // have added two units by now.
    for (int i = 0; i < 300; ++i) {
        const CallEffects e = tick();
        all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(shown().countDown, QStringLiteral("ewig"));
    EXPECT_EQ(meter.call().Units, 1);
    EXPECT_EQ(shown().betrag, QStringLiteral("0,12"));
    EXPECT_EQ(count(all, CallEffect::Kind::PlaySignal), 0);
    EXPECT_EQ(count(all, CallEffect::Kind::WriteInterim), 0);
}

TEST_F(CallMeterTest, CountdownTurnsRedOncePerUnitWithTheWarningSignal)
{
    now = at(1999, 3, 16, 19); // Freizeit: 150 s units
    startManual();
    QStringList redAt;
    int sounded = 0;
    bool wasRed = false;
    // 310 s cover two whole units, with warnings due at 135 s and 285 s. The third unit would warn
    // at 435 s, which the loop does not reach.
    for (int i = 0; i < 310; ++i) {
        const CallEffects e = tick(1000);
        sounded += count(e, CallEffect::Kind::PlaySignal, Signal::UnitEnd);
        // Notes just the change to red. A second entry can come about only if the countdown lost
        // its red when the new unit began.
        if (shown().countDownRed && !wasRed) {
            redAt << shown().countDown;
            // Painted red before the signal sounds.
            EXPECT_EQ(words(e).mid(words(e).indexOf("repaint"), 2), QStringList({"repaint", "signal 1"}));
        }
        wasRed = shown().countDownRed;
    }
    EXPECT_EQ(redAt, (QStringList{"0:15", "0:15"}));
    EXPECT_EQ(sounded, 2) << "signal 1 once per unit";

    // A warning time that is no number never warns.
    stopManual();
    options.warnSeconds = QString();
    startManual();
    // 200 s run past the end of a 150 s unit, so a warning would have had its chance.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(count(tick(1000), CallEffect::Kind::PlaySignal, Signal::UnitEnd), 0);
        EXPECT_FALSE(shown().countDownRed);
    }
}

TEST_F(CallMeterTest, WarningStaysRedAcrossUnitsShorterThanTheWarningTime)
{
    options.zone = tzWU98; // 2 s units
    startManual();
    int sounded = 0;
    for (int i = 0; i < 30; ++i)
        sounded += count(tick(), CallEffect::Kind::PlaySignal, Signal::UnitEnd);
    // A 2 s unit is shorter than the warning time from its first moment, so the countdown does not
    // leave red between units. The signal belongs to the change to red, hence one sound in 29.64 s
    // despite some 14 unit steps.
    EXPECT_TRUE(shown().countDownRed);
    EXPECT_EQ(sounded, 1);
}

TEST_F(CallMeterTest, AmountSignalOnceAtTheFifthCityUnit)
{
    // Four units cost 0.484 DM and five 0.605 DM, so the fifth is the first to reach the limit.
    // The call then runs on for several more steps to show that the signal is not repeated.
    options.warnAmount = QStringLiteral("00,50");
    startManual();
    int sounded = 0, atUnits = 0;
    for (int i = 0; i < 900; ++i) {
        const int n = count(tick(1000), CallEffect::Kind::PlaySignal, Signal::Amount);
        if (n && !sounded) atUnits = meter.call().Units;
        sounded += n;
    }
    EXPECT_EQ(sounded, 1);
    EXPECT_EQ(atUnits, 5);
    EXPECT_TRUE(meter.call().AmountSignalDone);
}

TEST_F(CallMeterTest, TimeSignalSoundsAtEveryTickShowingTheTime)
{
    options.warnOnlineTime = QStringLiteral("00:00:05");
    startManual();
    int sounded = 0;
    // The elapsed times are 1, 2, 3, 4, 5, 5.6 and 6.2 s. Both 5 and 5.6 s read 00:00:05, while
    // 6.2 s does not. The signal goes by the shown text and not by the time having passed, so the
    // later ticks stay silent.
    for (long long ms : {1000, 1000, 1000, 1000, 1000, 600, 600})
        sounded += count(tick(ms), CallEffect::Kind::PlaySignal, Signal::OnlineTime);
    EXPECT_EQ(sounded, 2) << "two ticks show 00:00:05";
    for (long long ms : {1600, 1600, 1600}) // 00:00:07.8, 09.4, 11.0
        sounded += count(tick(ms), CallEffect::Kind::PlaySignal, Signal::OnlineTime);
    EXPECT_EQ(sounded, 2);
}

TEST_F(CallMeterTest, TooltipAndTitleTextFollowTheFormatOption)
{
    options.longTitleFormat = true;
    startManual();
    CallEffects e = tick();
    // The shown time is cut off and not rounded: 0.988 s reads 00:00:00 and the next tick's 1.976
    // s reads 00:00:01.
    EXPECT_EQ(find(e, CallEffect::Kind::ToolTip)->text, QStringLiteral("1 GE / 0,12 DM / 00:00:00 / 1:30"));
    EXPECT_EQ(find(e, CallEffect::Kind::ShowInTitleBar)->text, find(e, CallEffect::Kind::ToolTip)->text);
    // Both options change during the call and already count at the next tick. The tooltip goes on
    // without the title bar, and stopping then has no title to restore.
    options.longTitleFormat = false;
    options.titleBarDisplay = false;
    e = tick();
    EXPECT_EQ(find(e, CallEffect::Kind::ToolTip)->text, QStringLiteral("0,12 DM / 00:00:01"));
    EXPECT_EQ(find(e, CallEffect::Kind::ShowInTitleBar), nullptr);
    EXPECT_EQ(find(stopManual(), CallEffect::Kind::RestoreTitleBar), nullptr);
}

TEST_F(CallMeterTest, ProfileChoosesZoneLeadTimeAndLogFileForItsConnectionOnly)
{
    addProfile(QStringLiteral("Provider"), 13, 15, QStringLiteral("provider")); // T-Online + CityPlus
    meter.setConnectionName(QStringLiteral("provider"));                        // names compare ignoring case
    const CallEffects started = meter.toggle(options, now);
    // The profile's log file is prepared first, because the interim and opening parts that follow
    // already go to it.
    EXPECT_EQ(words(started), QStringList({"prepare provider.LOG", "icon red", "interim", "opening"}));
    EXPECT_EQ(find(started, CallEffect::Kind::WriteOpening)->file, QStringLiteral("/prog/provider.LOG"));
    EXPECT_TRUE(meter.endsWithConnection());
    EXPECT_EQ(meter.call().Zone, tzTOnline);
    EXPECT_EQ(shown().zone, QStringLiteral("T"));
    EXPECT_TRUE(meter.cityPlusShown(options)) << "the profile's CityPlus, for this call";
    EXPECT_FALSE(options.cityPlus);
    tick();
    // The lead time of 15 s is counted as already elapsed, so the first tick stands at 15.988 s.
    EXPECT_TRUE(shown().zeit == "00:00:15" || shown().zeit == "00:00:16") << shown().zeit.toStdString();

    options.closeAfterConnection = true;
    const CallEffects ended = meter.connectionGone(options, now);
    // The closing part still goes to the profile's file; the menu's file is prepared after it.
    // Closing the program comes last, when the entry has been handed out.
    EXPECT_EQ(words(ended), QStringList({"icon black", "tooltip", "restore title", "closing",
                                         "prepare taktomat.LOG", "close"}));
    EXPECT_EQ(find(ended, CallEffect::Kind::WriteClosing)->file, QStringLiteral("/prog/provider.LOG"));
    EXPECT_EQ(find(ended, CallEffect::Kind::WriteClosing)->entry.connectionName, QStringLiteral("provider"));
    EXPECT_FALSE(meter.cityPlusShown(options)) << "CityPlus of the profile lasts one call";
    EXPECT_EQ(meter.call().LogFileName, QStringLiteral("/prog/taktomat.LOG"));
    EXPECT_EQ(meter.call().LastConnectionName, QStringLiteral("provider"));
    EXPECT_TRUE(meter.call().ConnectionName.isEmpty());

    // A connection call without a name takes the last one's; a manual call uses the menu.
    meter.toggle(options, now);
    EXPECT_EQ(meter.call().ConnectionName, QStringLiteral("provider"));
    EXPECT_EQ(meter.call().Zone, tzTOnline);
    meter.toggle(options, now);
    startManual();
    EXPECT_EQ(meter.call().Zone, tzCity);
    EXPECT_EQ(meter.call().StartTime, now) << "no lead time";
}

TEST_F(CallMeterTest, AnEmptyLogChoiceOfAProfileKeepsTheMenusLogFile)
{
    for (const QString& choice : {QString(), QStringLiteral("  ")}) {
        // Both rounds use the same profile name, so the entry of the first has to go before the
        // next is added.
        options.connections.clear();
        addProfile(QStringLiteral("Provider"), 0, 0, choice);
        meter.setConnectionName(QStringLiteral("Provider"));
        const CallEffects started = meter.toggle(options, now);
        // The file stays the same as before the call, so there is nothing to prepare at the start.
        EXPECT_EQ(find(started, CallEffect::Kind::PrepareLogFile), nullptr) << '"' << choice.toStdString() << '"';
        EXPECT_EQ(find(started, CallEffect::Kind::WriteOpening)->file, QStringLiteral("/prog/taktomat.LOG"));
        meter.connectionGone(options, now);
    }
}

TEST_F(CallMeterTest, WithoutALogNothingIsWrittenButTheLogFileIsPrepared)
{
    meter.disableLog();
    // Without a log the interim and opening parts fall away. The name query falls away at the stop
    // too, even with its option on, since there is no entry to put the name into.
    EXPECT_EQ(words(startManual()), QStringList({"icon red"}));
    tickUntil([&] { return meter.call().Units == 2; });
    options.askConnectionName = true;
    EXPECT_EQ(words(stopManual()),
              QStringList({"icon black", "tooltip", "restore title", "prepare taktomat.LOG"}));
}

TEST_F(CallMeterTest, ProgramEndClosesTheRunningCallsEntryOnce)
{
    startManual();
    tick();
    // Ending the program restores the title and closes the entry but leaves out the icon, the
    // tooltip and the preparation of a log file. The second call finds no running call, so the
    // entry is not closed twice.
    EXPECT_EQ(words(meter.programEnds(options)), QStringList({"restore title", "closing"}));
    EXPECT_FALSE(meter.online());
    EXPECT_TRUE(meter.programEnds(options).empty());
}

// The log as the window would write it from the effects: opening parts without
// a line end, closing parts with one.
struct LogFile
{
    QString text;
    // Parts are appended in the order of the effects, so an opening handed out too early would
    // show up in the middle of another call's line. Interim writes are passed over, as they do not
    // belong to the log text.
    void carryOut(const CallEffects& effects)
    {
        for (const CallEffect& e : effects) {
            if (e.kind == CallEffect::Kind::WriteOpening) text += openingPart(e.entry.startTime);
            if (e.kind == CallEffect::Kind::WriteClosing)
                text += *closingPart(e.entry) + QStringLiteral("\r\n");
        }
    }
};

TEST_F(CallMeterTest, AConnectionDuringTheNameQueryIsMeteredAndLoggedOnItsOwnLine)
{
    options.askConnectionName = true;
    addProfile(QStringLiteral("Handy"), 0);
    LogFile log;
    log.carryOut(startManual());
    ASSERT_TRUE(tickUntil([&] { return shown().zeit == "00:00:05"; }));

    const CallEffects stopped = stopManual();
    EXPECT_EQ(words(stopped), QStringList({"icon black", "tooltip", "restore title", "ask name"}));
    // The manual call has its opening part in the log but no closing part or line end yet. Until
    // the answer comes, another opening would land on that same line, which is why the meter holds
    // later writes back.
    ASSERT_TRUE(meter.askingName());
    log.carryOut(stopped);

    // While the query is open the tick goes on: a connection is noticed and logs in.
    tick();
    meter.resetFigures();
    meter.setConnectionName(QStringLiteral("Handy"));
    const CallEffects started = meter.toggle(options, now);
    EXPECT_EQ(words(started), QStringList({"icon red"})) << "its log writes wait for the manual entry";
    EXPECT_TRUE(meter.endsWithConnection());
    EXPECT_EQ(shown().einheiten, QStringLiteral("1"));
    CallEffects whileAsking = started;
    // 100 ticks last 98.8 s, enough for one unit step of the new call. Its interim write must be
    // held back as well, while counting and display go on.
    for (int i = 0; i < 100; ++i) {
        const CallEffects e = tick();
        whileAsking.insert(whileAsking.end(), e.begin(), e.end());
    }
    EXPECT_EQ(meter.call().Units, 2);
    EXPECT_EQ(count(whileAsking, CallEffect::Kind::WriteInterim), 0);
    EXPECT_EQ(count(whileAsking, CallEffect::Kind::ToolTip), 100) << "the display goes on";

    // The answer writes the manual entry as it was when it stopped, then the held writes.
    const CallEffects answered = meter.nameAnswered(QStringLiteral("Manuell"));
    // The manual entry closes its line first. Then come the held writes in their order: interim
    // and opening from the start of the new call, and the interim of its step at 90 s.
    EXPECT_EQ(words(answered),
              QStringList({"closing", "prepare taktomat.LOG", "interim", "opening", "interim"}));
    const ClosingInputs& manual = answered.front().entry;
    // These figures were taken when the manual call stopped. By now the meter itself stands at the
    // new call's two units, so reading them at the answer would log the wrong call.
    EXPECT_EQ(manual.shownOnlineTime, QStringLiteral("00:00:05"));
    EXPECT_EQ(manual.units, 1);
    EXPECT_EQ(manual.shownCost, QStringLiteral("0,12"));
    EXPECT_EQ(manual.connectionName, QStringLiteral("Manuell"));
    EXPECT_FALSE(meter.askingName());
    log.carryOut(answered);
    EXPECT_EQ(words(tick()).count("interim"), 0) << "no step due";
    log.carryOut(meter.connectionGone(options, now));

    const QStringList lines = log.text.split(QStringLiteral("\r\n"));
    // Two entries, each with its line end, split into three pieces, the last one empty. Mixed-up
    // parts would give another count or fail the line checks below.
    ASSERT_EQ(lines.size(), 3) << log.text.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("00:00:05 C V   1   0,12 Manuell")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("C V   2   0,24 Handy"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].isEmpty());
    for (const QString& line : lines.mid(0, 2))
        EXPECT_EQ(splitLogLine(line).Datum, QStringLiteral("16.03.1999")) << line.toStdString();
}

TEST_F(CallMeterTest, NameQueryAnswersGiveTheEntrysName)
{
    options.askConnectionName = true;
    // The answers are a name, an empty name and a cancelled query. Cancelling does not discard the
    // entry: it is written without a name, just as for the empty answer.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QStringLiteral("Oma")), std::optional<QString>(QString()),
          std::optional<QString>()}) {
        SCOPED_TRACE(answer.value_or(QStringLiteral("<cancelled>")).toStdString());
        startManual();
        const CallEffects stopped = stopManual();
        ASSERT_EQ(find(stopped, CallEffect::Kind::AskName)->text, QString()) << "a manual call has no name";
        const CallEffects written = meter.nameAnswered(answer);
        ASSERT_EQ(words(written), QStringList({"closing", "prepare taktomat.LOG"}));
        EXPECT_EQ(written.front().entry.connectionName, answer.value_or(QString()));
    }
    // A connection call is never asked about.
    meter.setConnectionName(QStringLiteral("Uni"));
    meter.toggle(options, now);
    EXPECT_EQ(find(meter.connectionGone(options, now), CallEffect::Kind::AskName), nullptr);
}

} // namespace
