#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QString>

#include "support/PrivateBus.h"

// One private bus for the whole run of a test program: the process opens a
// bus once, so it must be there before the first test. Register it with
// ::testing::AddGlobalTestEnvironment; fixtures call check().
template <PrivateBus::Kind kind> class PrivateBusEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        skipReason() = PrivateBus::missingTools();
        if (!skipReason().isEmpty()) return;
        bus() = std::make_unique<PrivateBus>(kind);
        QString error;
        if (!bus()->start(&error)) failure() = QStringLiteral("private bus: ") + error;
    }
    void TearDown() override { bus().reset(); }

    // For a fixture's SetUp: skips without the tools, fails without the bus.
    static void check()
    {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
        ASSERT_TRUE(failure().isEmpty()) << failure().toStdString();
    }

    static QByteArray address() { return bus() ? bus()->address() : QByteArray(); }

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
    static std::unique_ptr<PrivateBus>& bus()
    {
        static std::unique_ptr<PrivateBus> b;
        return b;
    }
};
