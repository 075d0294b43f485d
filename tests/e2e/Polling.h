#pragma once

#include <chrono>

#include <QDeadlineTimer>
#include <QThread>

namespace e2e {

using namespace std::chrono_literals;

// Polls until the condition holds or the time is up; true when it held.
template <typename Predicate> bool eventually(Predicate ready, std::chrono::milliseconds timeout = 10s)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (ready()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

// Polls for the whole time; true when the condition held at every look. For
// things that must not happen again, such as a tick putting figures back.
template <typename Predicate> bool throughout(Predicate holds, std::chrono::milliseconds duration)
{
    const QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        if (!holds()) return false;
        QThread::msleep(20);
    }
    return holds();
}

} // namespace e2e
