/*
 * Adds up the calls of a log by period, zone, tariff or connection. The log's blocks are divided
 * into runs, each run is grouped on its own thread, and the partial groups are then joined, given
 * their text keys and sorted. A numeric id ties the steps together: it decides which calls belong
 * together, joins the runs and, except for connections, gives the order of the rows. The text key
 * is made only once per row, from the group's first call. The threads only read the log and write
 * to separate results, so they need no lock.
 */
#include "Totals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <thread>

#include <QHash>
#include <QThread>

#include "tariff/BillingPeriod.h"

namespace {

struct GroupingInfo
{
    Grouping grouping;
    const char* word;
    const char* title;
    const char* caption;
};

// info() uses the enumerator's value as an index, so the rows must stand in the order of the enum.
// The words are also what groupingFromWord accepts.
constexpr std::array<GroupingInfo, 7> kGroupings = {{
    {Grouping::Abrechnung, "abrechnung", "Abrechnungszeitraum", "Abrechnungsmonat"},
    {Grouping::Monat, "monat", "Monat", "Kalendermonat"},
    {Grouping::Woche, "woche", "Woche", "Woche"},
    {Grouping::Tag, "tag", "Tag", "Tag"},
    {Grouping::Zone, "zone", "Zone", "Tarifzone"},
    {Grouping::Tarif, "tarif", "Tarif", "Tarif"},
    {Grouping::Verbindung, "verbindung", "Verbindung", "Verbindung"},
}};

const GroupingInfo& info(Grouping g)
{
    return kGroupings[size_t(g)];
}

QString zoneKey(char z)
{
    switch (z) {
    case 'C':
        return QStringLiteral("C City Call");
    case '5':
        return QStringLiteral("5 Regio Call");
    case '2':
        return QStringLiteral("2 German Call");
    case 'S':
        return QStringLiteral("S Servicenummer");
    case 'T':
        return QStringLiteral("T T-Online");
    case 'F':
        return QStringLiteral("F Fern (veraltet)");
    default:
        // An unknown letter is shown as itself and a zero byte as a blank, so such calls still get
        // a row.
        return QString(QLatin1Char(z ? z : ' '));
    }
}

QString tariffKey(char t)
{
    switch (t) {
    case 'M':
        return QStringLiteral("M Mondschein");
    case '$':
        return QStringLiteral("$ Nacht");
    case 'F':
        return QStringLiteral("F Freizeit");
    case 'V':
        return QStringLiteral("V Vormittag");
    case 'N':
        return QStringLiteral("N Nachmittag");
    case 'P':
        return QStringLiteral("P CityPlus");
    case 'S':
        return QStringLiteral("S Servicenummer");
    default:
        return QString(QLatin1Char(t ? t : ' '));
    }
}

// The order of zones and tariffs as the abbreviations list them.
int letterRank(const char* order, char c)
{
    // strchr also finds the terminating zero of the list, so a zero byte is kept away from it;
    // otherwise it would rank as if it were listed.
    const char* at = c ? std::strchr(order, c) : nullptr;
    // In "C52ST" the letter C gets 0 and T gets 4. An unlisted F gets 100 + 70 = 170, behind the
    // listed ones and apart from other unlisted letters. The unsigned cast keeps codes above 127
    // from giving a smaller rank.
    return at ? int(at - order) : 100 + int(static_cast<unsigned char>(c));
}

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString groupingWord(Grouping g)
{
    return QString::fromLatin1(info(g).word);
}

std::optional<Grouping> groupingFromWord(const QString& word)
{
    // The comparison is exact, so "Monat" with a capital is not found.
    for (const GroupingInfo& i : kGroupings)
        if (word == QLatin1String(i.word)) return i.grouping;
    return std::nullopt;
}

QString groupingTitle(Grouping g)
{
    return QString::fromLatin1(info(g).title);
}

QStringList groupingCaptions()
{
    QStringList captions;
    for (const GroupingInfo& i : kGroupings)
        captions << QString::fromLatin1(info(i.grouping).caption);
    return captions;
}

BillingPeriod billingPeriodOf(const QDate& day, int startDay)
{
    // The period that began before the day is the one whose next start lies after it.
    const QDate monthBefore = day.addMonths(-1);
    // Only year and month of monthBefore count, so the shortening of a 31st by addMonths does no
    // harm. For 10.03.1998 the search sets out from 31.01.1998.
    QDate first = startup::nextBillingPeriodStart(
        QDate(monthBefore.year(), monthBefore.month(), 1).addDays(-1), startDay);
    // Steps from start to start until the next one lies after the day. This ends only because each
    // call has to give a later date than the one passed in.
    for (QDate next = startup::nextBillingPeriodStart(first, startDay); next <= day;
         next = startup::nextBillingPeriodStart(first, startDay))
        first = next;
    return {first, startup::nextBillingPeriodStart(first, startDay).addDays(-1)};
}

namespace {

// The calls of one group within a run of calls, and the first of them, from
// which the group's key is made.
struct Group
{
    int64_t id = 0; // orders the groups
    CallRecord first;
    BillingPeriod period; // of the first call, when grouped by billing period
    TotalsRow sums;
};

// The groups of a run of blocks in the order they first appear.
std::vector<Group> groupBlocks(const std::vector<CallRecord>* from, const std::vector<CallRecord>* to,
                               Grouping grouping, int startDay, const DayRange& range)
{
    std::vector<Group> groups;
    // Maps an id to a position in groups, not to a pointer, since push_back may move the elements.
    QHash<int64_t, size_t> index;
    // Billing periods are found by day; consecutive calls mostly share one.
    BillingPeriod period;
    // First after last makes an empty period, so the first call always looks up its own.
    int32_t periodFirst = 1, periodLast = 0;
    int64_t lastGroup = 0;
    int32_t lastDay = 0;
    // SIZE_MAX means that no group has been used yet; 0 would be a valid position.
    size_t last = SIZE_MAX;
    // Relies on the enum listing the date groupings up to Tag before the others.
    const bool byDate = grouping <= Grouping::Tag;
    const auto add = [](TotalsRow& r, const CallRecord& c) {
        r.calls += 1;
        r.seconds += c.seconds;
        r.units += c.units;
        r.cents += c.cents;
    };
    for (const std::vector<CallRecord>* block = from; block != to; ++block)
        for (const CallRecord& c : *block) {
            if (!range.contains(c.julianDay)) continue;
            // The groups by date: calls of one day are in one group.
            if (last != SIZE_MAX && byDate && c.julianDay == lastDay) {
                // The same day means the same group, so the id need not be worked out. This holds
                // for dates only: zone, tariff and name can change from call to call within a day.
                add(groups[last].sums, c);
                continue;
            }
            lastDay = c.julianDay;
            int64_t group = 0;
            switch (grouping) {
            case Grouping::Abrechnung:
                if (c.julianDay < periodFirst || c.julianDay > periodLast) {
                    period = billingPeriodOf(QDate::fromJulianDay(c.julianDay), startDay);
                    periodFirst = int32_t(period.first.toJulianDay());
                    periodLast = int32_t(period.last.toJulianDay());
                }
                // The Julian day of the period's first day, so the ids rise with time.
                group = periodFirst;
                break;
            case Grouping::Monat: {
                const QDate d = QDate::fromJulianDay(c.julianDay);
                // Months are counted through so that ids rise across the turn of the year: March
                // 1998 gives 1998 * 12 + 3 - 1 = 23978.
                group = d.year() * 12 + d.month() - 1;
                break;
            }
            case Grouping::Woche: {
                int year = 0;
                // The ISO week may belong to another year than the date, and weekNumber writes
                // that year: 01.01.1999 lies in week 53 of 1998 and gives 199853.
                const int week = QDate::fromJulianDay(c.julianDay).weekNumber(&year);
                group = year * 100 + week;
                break;
            }
            case Grouping::Tag:
                group = c.julianDay;
                break;
            case Grouping::Zone:
                group = letterRank("C52ST", c.zone);
                break;
            case Grouping::Tarif:
                group = letterRank("M$FVNPS", c.tariff);
                break;
            case Grouping::Verbindung:
                // An index into log.names, which says nothing about alphabetical order;
                // computeTotals therefore sorts connections by their text.
                group = c.name;
                break;
            }
            // Calls of one group mostly follow each other.
            if (last == SIZE_MAX || group != lastGroup) {
                auto it = index.find(group);
                if (it == index.end()) {
                    it = index.insert(group, groups.size());
                    // The call and the period are kept because groupKey needs them later; for
                    // other groupings than Abrechnung the period stays unset.
                    groups.push_back({group, c, period, {}});
                }
                last = *it;
                lastGroup = group;
            }
            add(groups[last].sums, c);
        }
    return groups;
}

QString groupKey(const Group& g, Grouping grouping, const CallLog& log)
{
    const CallRecord& c = g.first;
    switch (grouping) {
    case Grouping::Abrechnung:
        return dayText(g.period.first) + QLatin1Char('-') + dayText(g.period.last);
    case Grouping::Monat:
        // Undoes the id of groupBlocks: 23978 / 12 is 1998 and 23978 % 12 + 1 is 3, giving
        // "1998-03". Both formulas have to change together.
        return QStringLiteral("%1-%2").arg(g.id / 12).arg(int(g.id % 12) + 1, 2, 10, QLatin1Char('0'));
    case Grouping::Woche:
        return QStringLiteral("%1-W%2").arg(g.id / 100).arg(int(g.id % 100), 2, 10, QLatin1Char('0'));
    case Grouping::Tag:
        return QDate::fromJulianDay(c.julianDay).toString(Qt::ISODate);
    case Grouping::Zone:
        return zoneKey(c.zone);
    case Grouping::Tarif:
        return tariffKey(c.tariff);
    case Grouping::Verbindung:
        return log.names[c.name].isEmpty() ? QStringLiteral("(ohne Namen)") : log.names[c.name];
    }
    return QString();
}

} // namespace

TotalsTable computeTotals(const CallLog& log, Grouping grouping, int startDay, const DayRange& range)
{
    TotalsTable table;
    table.grouping = grouping;
    table.sum.key = QStringLiteral("Summe");
    // A large log is grouped in a few runs of blocks side by side; the runs'
    // groups are then joined in file order, so the result is the same.
    const std::vector<std::vector<CallRecord>>& blocks = log.calls.blocks();
    constexpr size_t kCallsPerRun = 200000;
    // 450000 calls make 2 runs if the machine has two threads to offer; there is at least one run
    // and at most four. The inner clamp also keeps the upper limit from falling below 1, which
    // std::clamp requires.
    const size_t runs = std::clamp<size_t>(log.calls.size() / kCallsPerRun, 1,
                                           size_t(std::clamp(QThread::idealThreadCount(), 1, 4)));
    // Run r covers the blocks from bounds[r] up to, not including, bounds[r + 1], so runs + 1
    // entries are needed.
    std::vector<const std::vector<CallRecord>*> bounds{blocks.data()};
    for (size_t r = 1, seen = 0, b = 0; r < runs; ++r) {
        // Blocks are not cut: a run ends with the block that reaches its share. With 450000 calls
        // and 2 runs, the first takes blocks until at least 225000 calls are seen. Both seen and b
        // carry on into the next round.
        for (; b < blocks.size() && seen < log.calls.size() * r / runs; ++b)
            seen += blocks[b].size();
        bounds.push_back(blocks.data() + b);
    }
    bounds.push_back(blocks.data() + blocks.size());
    // Has its full size before a thread starts, so each run writes its own element and nothing is
    // moved meanwhile.
    std::vector<std::vector<Group>> grouped(runs);
    {
        // The jthreads join when this scope closes; the joining of the groups below must stay
        // outside it.
        std::vector<std::jthread> helpers;
        for (size_t r = 1; r < runs; ++r)
            helpers.emplace_back(
                [&, r] { grouped[r] = groupBlocks(bounds[r], bounds[r + 1], grouping, startDay, range); });
        grouped[0] = groupBlocks(bounds[0], bounds[1], grouping, startDay, range);
    }
    QHash<int64_t, size_t> index;
    std::vector<int64_t> order;
    for (const std::vector<Group>& run : grouped)
        for (const Group& g : run) {
            // A group that crosses a run boundary turns up in both runs and is added to the same
            // row. Its key comes from the earlier run.
            auto it = index.find(g.id);
            if (it == index.end()) {
                it = index.insert(g.id, table.rows.size());
                // Grows together with table.rows, so order[i] is the id of rows[i]; the sort below
                // depends on that.
                order.push_back(g.id);
                table.rows.push_back({groupKey(g, grouping, log)});
            }
            TotalsRow& row = table.rows[*it];
            row.calls += g.sums.calls;
            row.seconds += g.sums.seconds;
            row.units += g.sums.units;
            row.cents += g.sums.cents;
        }
    for (const TotalsRow& r : table.rows) {
        table.sum.calls += r.calls;
        table.sum.seconds += r.seconds;
        table.sum.units += r.units;
        table.sum.cents += r.cents;
    }
    // Periods in time order, zones and tariffs in the order of their letters,
    // connections by name.
    std::vector<size_t> perm(table.rows.size());
    // Positions are sorted instead of the rows, because moving rows during the sort would break
    // their match with order.
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = i;
    if (grouping == Grouping::Verbindung)
        std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) {
            // Names that differ only in case count as equal here and keep the order of their first
            // appearance, thanks to the stable sort.
            return QString::compare(table.rows[a].key, table.rows[b].key, Qt::CaseInsensitive) < 0;
        });
    else
        std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) { return order[a] < order[b]; });
    std::vector<TotalsRow> sorted;
    sorted.reserve(perm.size());
    // Each position occurs once in perm, so every row is moved from only once.
    for (size_t i : perm)
        sorted.push_back(std::move(table.rows[i]));
    table.rows = std::move(sorted);
    return table;
}

int64_t averageCents(const TotalsRow& row)
{
    if (row.calls == 0) return 0;
    const int64_t a = row.cents < 0 ? -row.cents : row.cents;
    // Rounds to the nearest pfennig, halves away from zero: 5 over 2 calls is (10 + 2) / 4 = 3,
    // and -5 gives -3. Working on the magnitude makes both signs round alike.
    const int64_t avg = (2 * a + row.calls) / (2 * int64_t(row.calls));
    return row.cents < 0 ? -avg : avg;
}
