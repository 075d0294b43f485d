#pragma once

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Bounded polling for what another process, the X server or the window system
// does in its own time. The event loop runs before each look, so notifications,
// process output and queued calls arrive as they do in the program.

using namespace std::chrono_literals;

namespace polling {
// Waits one interval, or what is left of the time if that is less, so the last
// look comes at the deadline.
inline void pause(const QDeadlineTimer& deadline, std::chrono::milliseconds interval)
{
    const qint64 left = deadline.remainingTime();
    QThread::msleep(
        static_cast<unsigned long>(std::max<qint64>(0, std::min<qint64>(left, interval.count()))));
}
} // namespace polling

// Polls until the condition holds or the time is up; true when it held.
template <typename Predicate>
bool eventually(Predicate ready, std::chrono::milliseconds timeout = 10s,
                std::chrono::milliseconds interval = 20ms)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (ready()) return true;
        if (deadline.hasExpired()) return false;
        polling::pause(deadline, interval);
    }
}

// Polls for the whole time; true when the condition held at every look. For
// things that must not happen, such as a tick putting figures back.
template <typename Predicate>
bool throughout(Predicate holds, std::chrono::milliseconds duration,
                std::chrono::milliseconds interval = 20ms)
{
    const QDeadlineTimer deadline(duration);
    for (;;) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (!holds()) return false;
        if (deadline.hasExpired()) return true;
        polling::pause(deadline, interval);
    }
}
