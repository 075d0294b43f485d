#include "shell/TerminationSignals.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QTest>

namespace {

TEST(TerminationSignals, EachSignalArrivesInTheEventLoop)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    int received = 0;
    QObject::connect(&termination, &TerminationSignals::received, [&received] { ++received; });
    int expected = 0;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(sig), 0);
        ++expected;
        EXPECT_TRUE(QTest::qWaitFor([&] { return received == expected; }, 5000)) << sig;
    }
}

} // namespace
