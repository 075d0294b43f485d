#include "Clock.h"

#include <QDateTime>

namespace {
Clock* g_clock = nullptr;
} // namespace

Clock::~Clock() = default;

Clock& Clock::instance()
{
    static SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

void Clock::setInstance(Clock* clock)
{
    g_clock = clock;
}

TDateTime SystemClock::now() const
{
    return datetime::fromQDateTime(QDateTime::currentDateTime());
}
