// The real program on NetworkManager (the stand-in on a private system bus):
// a dial-up connection that another program brings up is metered and logged
// with its profile's name, and one that fails is reported.
#include <gtest/gtest.h>

#include "dialup/NetworkManagerTestBus.h"
#include "e2e/DesktopTest.h"
#include "e2e/LogLineParsing.h"
#include "support/Polling.h"
#include "log/LogLine.h"

namespace e2e {
namespace {

using NM = NetworkManagerStandIn;

// Registered while the globals are initialised, since googletest must know an environment before
// the tests run. googletest owns and deletes the object; the pointer only gives the call a place
// to stand.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PrivateSystemBusEnvironment);
const QString kLog = QStringLiteral("taktomat.LOG");
// Exists while a call is being metered, so the tests read the start and end of a call from its
// presence.
const QString kInterim = QStringLiteral("taktomat.ERR");

class NetworkManagerOnDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PrivateSystemBusEnvironment::check();
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(nm.start(&error)) << error.toStdString();
        profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
        RunningProgram::Setup setup;
        setup.dialUp = QStringLiteral("networkmanager");
        ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    }
    void TearDown() override { program.reset(); }

    NM nm;
    QString profile;
};

TEST_F(NetworkManagerOnDesktop, AConnectionIsMeteredFromLoginToItsEnd)
{
    const QString active = nm.addActive(profile, QStringLiteral("dial"), NM::Activating);
    // Dialling starts no call.
    EXPECT_TRUE(throughout([&] { return !program->exists(kInterim); }, 1500ms));

    // Given a reason, setState changes the property and also sends the StateChanged signal.
    nm.setState(active, NM::Activated, 1);
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the login started no call";

    nm.setState(active, NM::Deactivated, 2);
    nm.setActiveList({});
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); })) << "the end stopped no call";
    const QByteArray log = program->read(kLog);
    ASSERT_TRUE(log.endsWith("\r\n"));
    // Without cutting the final CR LF the split would end in an empty piece, and lines.last()
    // would not be the newest line.
    const QList<QByteArray> lines = log.left(log.size() - 2).split('\n');
    const QString line = QString::fromUtf8(lines.last()).trimmed();
    QString why;
    // Only the part in front of the name goes to parseLogLine; the name is checked through
    // splitLogLine below.
    ASSERT_TRUE(parseLogLine(line.left(line.indexOf(QLatin1String("T-Online"))).trimmed(), &why))
        << qPrintable(why) << ": " << qPrintable(line);
    EXPECT_EQ(splitLogLine(line).Verbindung, QStringLiteral("T-Online")) << qPrintable(line);
    EXPECT_TRUE(program->terminate());
}

TEST_F(NetworkManagerOnDesktop, AFailedAttemptIsHungUpReportedAndStartsNoCall)
{
    const QString title = QStringLiteral("Taktomat Pro");
    // The message box is found under the same title as windows already open, so only the
    // difference in their number shows that it came and went.
    const size_t windowsBefore = program->topLevelWindows(title).size();
    const QString active = nm.addActive(profile, QStringLiteral("dial"), NM::Activating);
    ASSERT_TRUE(throughout([&] { return !program->exists(kInterim); }, 1500ms));
    nm.setState(active, NM::Deactivated, 10); // the login failed

    // The monitor hangs the failed attempt up and shows the error in a message box.
    ASSERT_TRUE(eventually([&] {
        return !nm.calls(NM::kManager, QStringLiteral("DeactivateConnection")).isEmpty();
    })) << "the failed attempt was not hung up";
    // The recorded argument is the path of the active connection, not that of the profile.
    EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("DeactivateConnection")).value(0), active);
    std::vector<XWindowId> windows;
    ASSERT_TRUE(eventually([&] {
        windows = program->topLevelWindows(title);
        return windows.size() == windowsBefore + 1;
    })) << "no message box";
    EXPECT_FALSE(program->exists(kInterim));
    // Return goes to the last window listed, which is taken to be the new box. The count must fall
    // back before the program is told to end.
    ASSERT_TRUE(program->pressReturn(windows.back()));
    EXPECT_TRUE(eventually([&] { return program->topLevelWindows(title).size() == windowsBefore; }));
    EXPECT_TRUE(program->terminate());
}

} // namespace
} // namespace e2e
