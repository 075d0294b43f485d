// What one unit step costs the tariff side: deciding period, caption and length of
// the next unit. It runs at every unit step, as often as every two seconds (01908).
#include <benchmark/benchmark.h>

#include "tariff/TariffDecision.h"

namespace {

TDateTime at(int year, int month, int day, int hour, int minute)
{
    return datetime::encodeDate(year, month, day) + datetime::encodeTime(hour, minute, 0);
}

void runDecision(benchmark::State& state, TariffInputs in)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        TariffDecision d = decideTariff(in);
        benchmark::DoNotOptimize(d);
    }
}

// Tuesday 10:30, City Call: the workday scheme.
void BM_DecideOrdinaryWeekday(benchmark::State& state)
{
    runDecision(state, {tzCity, at(1999, 3, 9, 10, 30), false, false, 400, 0});
}
BENCHMARK(BM_DecideOrdinaryWeekday);

// Christmas Day 1998, German Call: weekend scheme on the holiday row.
void BM_DecideHoliday(benchmark::State& state)
{
    runDecision(state, {tzRegion200, at(1998, 12, 25, 10, 0), false, false, 400, 0});
}
BENCHMARK(BM_DecideHoliday);

// Special tariff day 28.12.1998 at 3:00, Regio Call: the longest path through the day look-ups.
void BM_DecideSpecialDay(benchmark::State& state)
{
    runDecision(state, {tzRegion50, at(1998, 12, 28, 3, 0), false, false, 400, 0});
}
BENCHMARK(BM_DecideSpecialDay);

// Wednesday 14:00, T-Online with CityPlus allowance left: a CityPlus unit.
void BM_DecideCityPlus(benchmark::State& state)
{
    runDecision(state, {tzTOnline, at(1999, 3, 10, 14, 0), false, true, 400, 399});
}
BENCHMARK(BM_DecideCityPlus);

// 01805: no calendar work at all.
void BM_DecideServiceNumber(benchmark::State& state)
{
    runDecision(state, {tzWU85, at(1999, 3, 10, 14, 0), false, false, 400, 0});
}
BENCHMARK(BM_DecideServiceNumber);

} // namespace

BENCHMARK_MAIN();
