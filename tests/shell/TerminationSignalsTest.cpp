/*
 * Raises three termination signals in the test process itself and waits for each to come out as a
 * Qt signal.
 */
#include "shell/TerminationSignals.h"

#include <csignal>

#include <gtest/gtest.h>

#include "support/Polling.h"

namespace {

TEST(TerminationSignals, EachSignalArrivesInTheEventLoop)
{
    TerminationSignals termination;
    // Without handlers the first raise would end this process.
    ASSERT_TRUE(termination.installed());
    int received = 0;
    QObject::connect(&termination, &TerminationSignals::received, [&received] { ++received; });
    int expected = 0;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(sig), 0);
        ++expected;
        EXPECT_TRUE(eventually([&] { return received == expected; }, 5s)) << sig;
    }
}

} // namespace
