#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QString>

#include "dialup/NetworkManagerStandIn.h"

// One private system bus for the whole run of a test program: the process
// opens the system bus once, so the bus must be there before the first test.
// Register it with ::testing::AddGlobalTestEnvironment; fixtures call check().
class PrivateSystemBusEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        skipReason() = PrivateSystemBus::missingTools();
        if (!skipReason().isEmpty()) return;
        bus() = std::make_unique<PrivateSystemBus>();
        QString error;
        if (!bus()->start(&error)) failure() = QStringLiteral("private system bus: ") + error;
    }
    void TearDown() override { bus().reset(); }

    // For a fixture's SetUp: skips without the tools, fails without the bus.
    static void check()
    {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
        ASSERT_TRUE(failure().isEmpty()) << failure().toStdString();
    }

private:
    static QString& skipReason()
    {
        static QString reason;
        return reason;
    }
    static QString& failure()
    {
        static QString text;
        return text;
    }
    static std::unique_ptr<PrivateSystemBus>& bus()
    {
        static std::unique_ptr<PrivateSystemBus> b;
        return b;
    }
};
