#pragma once

#include "platform/DateTime.h"

#include "platform/Replaceable.h"

// The only source of "now" in the program. Tests install a fake.
class Clock : public Replaceable<Clock>
{
public:
    virtual ~Clock();
    virtual TDateTime now() const = 0;

    TDateTime today() const { return datetime::dateOf(now()); }

    // The program-wide clock: the system clock unless a test has installed another.
    static Clock& instance();
};

class SystemClock : public Clock
{
public:
    SystemClock();
    TDateTime now() const override;

private:
    TDateTime m_realStart = 0;
    TDateTime m_start = 0;
    double m_speed = 1.0;
};
