#pragma once

#include <gtest/gtest.h>

#include "platform/PrivateXServer.h"

// A test suite whose tests share one private X server with a window manager.
// It runs where TAKTOMAT_TEST_DISPLAY says X tests are wanted; a server of its
// own, because on the shared display parallel tests would take the focus from
// ours. A derived SetUp calls this one first and returns when it skipped or failed.
class PrivateXServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("TAKTOMAT_TEST_DISPLAY")) {
            s_skip = QStringLiteral("TAKTOMAT_TEST_DISPLAY is not set: no X tests here");
            return;
        }
        s_skip = PrivateXServer::missingTools(false);
        if (!s_skip.isEmpty()) return;
        s_server = new PrivateXServer;
        if (!s_server->start(false, &s_error)) {
            delete s_server;
            s_server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_skip.isEmpty()) GTEST_SKIP() << qPrintable(s_skip);
        ASSERT_NE(s_server, nullptr) << qPrintable(s_error);
    }

    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

    static inline PrivateXServer* s_server = nullptr;
    static inline QString s_skip;
    static inline QString s_error;
};
