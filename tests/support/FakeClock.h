#pragma once

#include "platform/Clock.h"

// A clock that stands still until the test moves it; installs itself in place of the
// program-wide clock for its lifetime.
class FakeClock : public Clock
{
public:
    explicit FakeClock(TDateTime start = 0) : m_now(start) {}
    FakeClock(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
        : FakeClock(datetime::encodeDate(y, mo, d) + datetime::encodeTime(h, mi, s, ms))
    {
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    TDateTime now() const override { return m_now; }
    void set(TDateTime t) { m_now = t; }
    void advanceMs(long long ms) { m_now += double(ms) / 86400000.0; }
    void advanceSeconds(double s) { m_now += s / 86400.0; }

private:
    TDateTime m_now;
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
