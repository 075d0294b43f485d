#include "Repricing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <vector>

#include <QDate>
#include <QThread>

#include "auswertix/Totals.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "tariff/CallCharges.h"
#include "tariff/CallState.h"
#include "tariff/TariffDecision.h"

namespace {

constexpr long long kMsPerHour = 3600000LL;
constexpr double kMsPerDay = 86400000.0;

// The tariff decision of the meter, asked once per hour of the call: it looks
// at nothing finer than the hour and the day, and at whether CityPlus units are left.
class Decisions
{
public:
    Decisions(TTariffZone zone, const PricingSettings& s) : m_zone(zone), m_settings(s) {}

    const TariffDecision& at(TDateTime now, int cityPlusUsed)
    {
        const long long hour = std::llround(now * kMsPerDay) / kMsPerHour;
        const bool cityPlusLeft = m_settings.cityPlusAllowance > cityPlusUsed;
        if (!m_valid || hour != m_hour || cityPlusLeft != m_cityPlusLeft) {
            m_decision = decideTariff({m_zone, now, m_settings.cityWeekend, m_settings.cityPlus,
                                       m_settings.cityPlusAllowance, cityPlusUsed});
            m_hour = hour;
            m_cityPlusLeft = cityPlusLeft;
            m_valid = true;
        }
        return m_decision;
    }

private:
    TTariffZone m_zone;
    const PricingSettings& m_settings;
    TariffDecision m_decision{};
    long long m_hour = 0;
    bool m_cityPlusLeft = false;
    bool m_valid = false;
};

int64_t shownCents(float amount)
{
    // The amount as the window shows it and the log keeps it.
    const QString text = fmt::amount(double(amount));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const int64_t whole = text.left(comma).trimmed().toLongLong();
    const int64_t part = text.mid(comma + 1).toLongLong();
    return text.startsWith(QLatin1Char('-')) ? whole * 100 - part : whole * 100 + part;
}

} // namespace

std::optional<TTariffZone> zoneOfLetter(char letter)
{
    switch (letter) {
    case 'C':
        return tzCity;
    case '5':
        return tzRegion50;
    case '2':
        return tzRegion200;
    case 'T':
        return tzTOnline;
    default:
        return std::nullopt;
    }
}

QString notRepriceableReason(char letter)
{
    switch (letter) {
    case 'S':
        return QStringLiteral("Servicenummer: welche, steht nicht im Protokoll");
    case 'F':
        return QStringLiteral("Zone F (Fern) gibt es in den Tariftabellen nicht mehr");
    default:
        return QStringLiteral("unbekannte Zone \"%1\"")
            .arg(letter ? QString(QLatin1Char(letter)) : QString());
    }
}

CallPrice priceCall(const CallRecord& call, TTariffZone zone, const PricingSettings& settings,
                    int& cityPlusUsed, const Timing& timing, int unitsAbove)
{
    TCallState st;
    st.Zone = zone;
    st.UnitsPerStep = settings.bundling ? 2 : 1;
    st.CityPlusUsed = cityPlusUsed;
    const TDateTime start = datetime::fromQDate(QDate::fromJulianDay(call.julianDay)) +
                            double((call.login + timing.startFraction) * OneSecond);
    const double end = double((call.seconds + timing.endFraction) * OneSecond);
    const double lag = double(timing.tickLag * OneSecond);
    Decisions decisions(zone, settings);

    // The call starts: its first unit is counted at once.
    const TariffDecision* d = &decisions.at(start, st.CityPlusUsed);
    st.UnitEnd += d->unitLength;
    charges::countUnit(st, d->cityPlusUnit, settings.cityPlusAllowance);
    QChar tariff = d->caption.front();
    if (zone == tzTOnline) charges::chargeOnlineMinutes(st);

    // Each unit that ran out before the last tick is followed by the next one.
    // 01802 counts only its first unit.
    if (zone != tzWU82) {
        for (;;) {
            const double tick = st.UnitEnd + lag;
            if (tick > end) break;
            if (unitsAbove >= 0 && st.Units + st.CityPlusUnits > unitsAbove) {
                cityPlusUsed = st.CityPlusUsed;
                return {st.Units + st.CityPlusUnits, -1, st.CityPlusUnits, d->caption.front()};
            }
            st.Elapsed = tick;
            d = &decisions.at(start + tick, st.CityPlusUsed);
            st.UnitEnd += d->unitLength;
            charges::countTenPlus(st);
            charges::countUnit(st, d->cityPlusUnit, settings.cityPlusAllowance);
            tariff = d->caption.front();
        }
    }

    float amount = 0;
    if (zone == tzTOnline) {
        // A started minute is charged by the next tick, one a tick.
        st.Elapsed = end;
        for (int before = -1; before != st.OnlineMinutes;) {
            before = st.OnlineMinutes;
            amount = charges::chargeOnlineMinutes(st);
        }
    } else {
        amount = charges::unitAmount(st, settings.analog);
    }
    cityPlusUsed = st.CityPlusUsed;
    return {st.Units + st.CityPlusUnits, shownCents(amount), st.CityPlusUnits, tariff};
}

namespace {

// Resets the CityPlus count where a billing month begins.
class BillingMonths
{
public:
    explicit BillingMonths(int startDay) : m_startDay(startDay) {}
    // True when the day starts a new billing month.
    bool enter(int32_t julianDay)
    {
        if (julianDay >= m_first && julianDay <= m_last) return false;
        m_period = billingPeriodOf(QDate::fromJulianDay(julianDay), m_startDay);
        m_first = int32_t(m_period.first.toJulianDay());
        m_last = int32_t(m_period.last.toJulianDay());
        return true;
    }
    const BillingPeriod& period() const { return m_period; }

private:
    int m_startDay;
    BillingPeriod m_period;
    int32_t m_first = 1, m_last = 0;
};

bool explains(const CallRecord& c, TTariffZone zone, const PricingSettings& s, int cityPlusUsed)
{
    // The corners of the seconds the log rounds to.
    constexpr double kEdges[2] = {0.0, 0.999};
    for (double startFraction : kEdges)
        for (double tickLag : kEdges)
            for (double endFraction : kEdges) {
                int used = cityPlusUsed;
                const CallPrice p = priceCall(c, zone, s, used, {startFraction, tickLag, endFraction});
                if (p.units == c.units && p.cents == c.cents) return true;
            }
    return false;
}

// Every unit of every zone is over within the longest unit length and the
// tick after it, so a day of a call adds at least this many units.
constexpr int kFewestUnitsADay = [] {
    float longest = 0;
    for (float seconds : UnitSecondsTable)
        longest = std::max(longest, seconds);
    return int(86400 / (longest + 1));
}();

// The log keeps the online time modulo 24 hours, so a call of a day or more
// shows fewer hours than its units need: whole days are added while the
// re-priced units do not pass the logged ones. Gives the CityPlus count after
// the call when some number of days explains the entry.
std::optional<int> explainsWithDays(CallRecord c, TTariffZone zone, const PricingSettings& s,
                                    int cityPlusUsed)
{
    constexpr int32_t kDay = 86400;
    for (int days = 1; days <= 366; ++days) {
        c.seconds += kDay;
        int used = cityPlusUsed;
        // The corners of the seconds move a count by a unit at most, so a
        // price past one unit more than logged ends the search at once.
        const CallPrice p = priceCall(c, zone, s, used, {}, c.units + 1);
        if (p.units > c.units + 1) break;
        if (p.units == c.units && p.cents == c.cents) return used;
        if (std::abs(p.units - c.units) <= 1 && explains(c, zone, s, cityPlusUsed)) return used;
    }
    return std::nullopt;
}

} // namespace

namespace {

// Prices the calls from begin on, count of them, the first one starting a
// billing month (its CityPlus count starts at 0).
void repriceRun(CallList::const_iterator begin, size_t count, const PricingSettings& settings,
                const DayRange& range, RepricingResult& result)
{
    BillingMonths months(settings.startDay);
    int cityPlusUsed = 0;
    auto it = begin;
    for (size_t i = 0; i < count; ++i, ++it) {
        const CallRecord& c = *it;
        if (months.enter(c.julianDay)) cityPlusUsed = 0;
        const std::optional<TTariffZone> zone = zoneOfLetter(c.zone);
        const bool inRange = range.contains(c.julianDay);
        if (!inRange) {
            // Only its CityPlus units matter; the logged ones are the best guess.
            if (zone && settings.cityPlus) priceCall(c, *zone, settings, cityPlusUsed);
            continue;
        }
        if (!zone) {
            result.notRepriced.push_back(
                {c.line, c.julianDay, c.login, c.units, c.cents, notRepriceableReason(c.zone)});
            continue;
        }
        ++result.checked;
        const int usedBefore = cityPlusUsed;
        const CallPrice p = priceCall(c, *zone, settings, cityPlusUsed);
        if ((p.units == c.units && p.cents == c.cents) || explains(c, *zone, settings, usedBefore)) continue;
        if (c.units - p.units >= kFewestUnitsADay - 1) {
            if (const std::optional<int> used = explainsWithDays(c, *zone, settings, usedBefore)) {
                cityPlusUsed = *used;
                continue;
            }
        }
        result.differences.push_back({c.line, c.julianDay, c.login, c.units, p.units, c.cents, p.cents});
    }
}

// Below this many calls a part is not worth a thread of its own.
constexpr size_t kCallsAPart = 20000;

} // namespace

RepricingResult repriceLog(const CallLog& log, const PricingSettings& settings, const DayRange& range)
{
    // Billing months do not share a CityPlus count, so parts that begin where
    // a month begins are priced side by side and joined in file order.
    struct Part
    {
        CallList::const_iterator begin;
        size_t count = 0;
    };
    const size_t total = log.calls.size();
    const size_t parts =
        std::clamp<size_t>(total / kCallsAPart, 1, size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<Part> split;
    BillingMonths months(settings.startDay);
    for (auto it = log.calls.begin(); it != log.calls.end(); ++it) {
        const bool monthBegins = months.enter(it->julianDay);
        if (split.empty() || (monthBegins && split.size() < parts && split.back().count >= total / parts))
            split.push_back({it, 0});
        ++split.back().count;
    }
    std::vector<RepricingResult> results(split.size());
    std::vector<std::future<void>> beside;
    for (size_t i = 1; i < split.size(); ++i)
        beside.push_back(std::async(std::launch::async, [&, i] {
            repriceRun(split[i].begin, split[i].count, settings, range, results[i]);
        }));
    if (!split.empty()) repriceRun(split[0].begin, split[0].count, settings, range, results[0]);
    for (std::future<void>& f : beside)
        f.get();

    RepricingResult result;
    for (RepricingResult& r : results) {
        result.checked += r.checked;
        result.differences.insert(result.differences.end(), r.differences.begin(), r.differences.end());
        result.notRepriced.insert(result.notRepriced.end(), std::make_move_iterator(r.notRepriced.begin()),
                                  std::make_move_iterator(r.notRepriced.end()));
    }
    return result;
}

WhatIfTable whatIfTotals(const CallLog& log, const WhatIf& whatIf, const DayRange& range)
{
    WhatIfTable table;
    table.sum.key = QStringLiteral("Summe");
    BillingMonths months(whatIf.settings.startDay);
    int cityPlusUsed = 0;
    QString key;
    for (const CallRecord& c : log.calls) {
        if (months.enter(c.julianDay)) {
            cityPlusUsed = 0;
            const BillingPeriod& p = months.period();
            key = p.first.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') +
                  p.last.toString(QStringLiteral("dd.MM.yyyy"));
        }
        const std::optional<TTariffZone> zone = whatIf.zone ? whatIf.zone : zoneOfLetter(c.zone);
        if (!range.contains(c.julianDay)) {
            if (zone && whatIf.settings.cityPlus) priceCall(c, *zone, whatIf.settings, cityPlusUsed);
            continue;
        }
        if (table.rows.empty() || table.rows.back().key != key) table.rows.push_back({key});
        WhatIfRow& row = table.rows.back();
        int64_t cents = c.cents;
        int notPriced = 1;
        if (zone) {
            cents = priceCall(c, *zone, whatIf.settings, cityPlusUsed).cents;
            notPriced = 0;
        }
        for (WhatIfRow* r : {&row, &table.sum}) {
            r->calls += 1;
            r->paidCents += c.cents;
            r->cents += cents;
            r->notPriced += notPriced;
        }
    }
    return table;
}
