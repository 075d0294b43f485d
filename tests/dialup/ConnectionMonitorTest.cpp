/*
 * Polls ConnectionMonitor by hand against a fake dial-up service and a host that logs each request
 * as a short word, so that the tests check the order of the requests as well as their presence. A
 * test changes the service's list, polls once, compares the log and clears it before the next
 * step. The host's flags take the part of the window: the monitor reads them through the option
 * methods, and the showConnection methods change the one that says a connection is shown.
 */
#include "dialup/ConnectionMonitor.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/FakeDialUpService.h"

namespace {

// Records the monitor's requests as short words, in order, and keeps the little
// window state the monitor asks about.
class RecordingHost : public ConnectionMonitor::Host
{
public:
    bool showErrorOption() const override { return errorBox; }
    bool redialOption() const override { return redial; }
    bool autoMaxMinOption() const override { return false; }
    bool mainHidden() const override { return false; }
    // The opposite of shown, so one flag drives both answers.
    bool startStopEnabled() const override { return !shown; }
    bool connectionShown() const override { return shown; }
    bool manualCall() const override { return manual; }

    void hangUp() override { log << "hangUp"; }
    void startPrograms(int moment) override { log << QStringLiteral("programs%1").arg(moment); }
    // Logged as the number of the enum value, which is where "signal2" and "signal5" in the
    // expectations come from.
    void playSignal(Signal signal) override { log << QStringLiteral("signal%1").arg(int(signal)); }
    void showError(const QString& text) override { log << QStringLiteral("error:") + text; }
    bool askRedial(const QString& text) override
    {
        log << QStringLiteral("redial:") + text;
        // The answer is fixed beforehand by the test, so no dialog has to run.
        return redialAnswer;
    }
    void dialAgain() override { log << "dialAgain"; }
    void setConnectionName(const QString& entryName) override { log << QStringLiteral("name:") + entryName; }
    void showConnecting() override { log << "connecting"; }
    void showLoggedIn() override { log << "loggedIn"; }
    void toggleHidden() override { log << "toggle"; }
    // Changes the flag without a log entry, so the expected logs do not mention it; the end of a
    // connection, by contrast, logs "ended".
    void showConnectionListed() override { shown = true; }
    void showConnectionEnded() override
    {
        shown = false;
        log << "ended";
    }

    bool errorBox = true;
    bool redial = false;
    bool redialAnswer = true;
    bool shown = false;
    bool manual = false;
    QStringList log;
};

// A service whose connection is gone by the time its status is asked for.
class VanishingService : public FakeDialUpService
{
public:
    // The entry is still listed while its status is missing, as when a line drops between the two
    // questions.
    std::optional<Status> status(Handle) override { return std::nullopt; }
};

TEST(ConnectionMonitor, AConnectionUpAtFirstSightRunsBothMomentsInOrder)
{
    FakeDialUpService service;
    service.add(QStringLiteral("T-Online"), true);
    RecordingHost host;
    ConnectionMonitor monitor;
    // The line is already connected, yet the first poll only announces it and returns false; the
    // login steps wait for the second poll. That way the programs of moment 0 start before those
    // of moment 1.
    EXPECT_FALSE(monitor.poll(service, host));
    EXPECT_EQ(host.log, QStringList({"name:T-Online", "programs0", "connecting"}));
    host.log.clear();
    EXPECT_TRUE(monitor.poll(service, host));
    EXPECT_EQ(host.log, QStringList({"programs1", "signal2", "loggedIn"}));
    EXPECT_TRUE(monitor.state().LoggedIn);
    EXPECT_TRUE(monitor.state().EndSignalDue);
    host.log.clear();
    EXPECT_TRUE(monitor.poll(service, host));
    // Programs and signal belong to the change of state and do not come again; only the display is
    // refreshed by each further poll.
    EXPECT_EQ(host.log, QStringList({"loggedIn"}));

    service.remove(QStringLiteral("T-Online"));
    host.log.clear();
    EXPECT_FALSE(monitor.poll(service, host));
    // The closing signal follows because the login had set EndSignalDue; the poll then clears it
    // so that it sounds once.
    EXPECT_EQ(host.log, QStringList({"ended", "hangUp", "signal5"}));
    EXPECT_FALSE(monitor.state().ConnectionSeen);
    EXPECT_FALSE(monitor.state().EndSignalDue);
}

TEST(ConnectionMonitor, OnlyTheFirstListedConnectionIsWatched)
{
    FakeDialUpService service;
    service.add(QStringLiteral("Uni Regio"));
    // Given an error on purpose: if the monitor looked past the first entry, a hang-up and an
    // error text would appear in the log.
    service.add(QStringLiteral("T-Online"), false, DialUpError::LineBusy);
    RecordingHost host;
    ConnectionMonitor monitor;
    EXPECT_FALSE(monitor.poll(service, host));
    EXPECT_EQ(host.log, QStringList({"name:Uni Regio", "programs0", "connecting"}));
}

TEST(ConnectionMonitor, AFailureHangsUpBeforeItIsReported)
{
    FakeDialUpService service;
    service.add(QStringLiteral("Besetzt"));
    RecordingHost host;
    ConnectionMonitor monitor;
    // The first poll makes the connection known, so that the error set next is met as the failure
    // of a running attempt.
    monitor.poll(service, host);
    service.setError(QStringLiteral("Besetzt"), DialUpError::LineBusy);
    host.log.clear();
    EXPECT_FALSE(monitor.poll(service, host));
    // The order is the point: the line is released before the box is shown, and does not stay
    // occupied while the message is on the screen.
    EXPECT_EQ(host.log, QStringList({"hangUp", "error:Die Leitung ist besetzt."}));
    EXPECT_FALSE(monitor.state().ConnectionSeen);

    // Pending (600) is no failure.
    service.lines.clear(); // what the window's hang-up does
    service.add(QStringLiteral("Besetzt"), false, DialUpError::Pending);
    host.log.clear();
    monitor.poll(service, host);
    // The failure had cleared ConnectionSeen, so the same entry is greeted as a new connection,
    // with its name and the programs of moment 0.
    EXPECT_EQ(host.log, QStringList({"name:Besetzt", "programs0", "connecting"}));
}

// The hang-ups of a redial keep the companion programs (Redialing is set), the
// hang-up of a cancelled one closes them; the second attempt starts only the
// programs of the login.
TEST(ConnectionMonitor, ARedialKeepsTheProgramsUntilItIsGivenUp)
{
    // Both answers start from the same failure, so the differences in the logs come from the
    // answer alone.
    for (const bool dialAgain : {true, false}) {
        SCOPED_TRACE(dialAgain ? "dial again" : "cancel");
        FakeDialUpService service;
        service.add(QStringLiteral("Besetzt"));
        RecordingHost host;
        host.redial = true;
        host.redialAnswer = dialAgain;
        ConnectionMonitor monitor;
        monitor.poll(service, host);
        service.setError(QStringLiteral("Besetzt"), DialUpError::LineBusy);
        host.log.clear();
        EXPECT_FALSE(monitor.poll(service, host));
        if (dialAgain) {
            EXPECT_EQ(host.log, QStringList({"hangUp", "redial:Die Leitung ist besetzt.", "dialAgain"}));
            EXPECT_TRUE(monitor.state().Redialing);
            // The host only logs "hangUp", so the failed line is taken off the list by hand before
            // the new attempt is added.
            service.lines.clear();
            service.add(QStringLiteral("Besetzt"));
            host.log.clear();
            monitor.poll(service, host);
            EXPECT_EQ(host.log, QStringList({"name:Besetzt", "connecting"})) << "no second start at dialling";
            service.setConnected(QStringLiteral("Besetzt"));
            host.log.clear();
            EXPECT_TRUE(monitor.poll(service, host));
            // The login programs start although those of dialling were left out, and reaching the
            // login is what ends the redial state.
            EXPECT_EQ(host.log, QStringList({"programs1", "signal2", "loggedIn"}));
            EXPECT_FALSE(monitor.state().Redialing);
        } else {
            // The first hang-up releases the line before the question, as in the other case; the
            // second follows the refusal, and Redialing is false afterwards.
            EXPECT_EQ(host.log, QStringList({"hangUp", "redial:Die Leitung ist besetzt.", "hangUp"}));
            EXPECT_FALSE(monitor.state().Redialing);
        }
        EXPECT_FALSE(host.log.contains("error:Die Leitung ist besetzt.")) << "the dialog says it, no box";
    }
}

TEST(ConnectionMonitor, AManualCallIsNotEndedForWantOfAConnection)
{
    FakeDialUpService service; // nothing listed
    RecordingHost host;
    host.shown = true; // the red label of a call started by hand
    host.manual = true;
    ConnectionMonitor monitor;
    EXPECT_FALSE(monitor.poll(service, host));
    // A shown connection missing from the list would otherwise be ended, as the next test shows
    // with the manual flag off; here the poll must ask for nothing.
    EXPECT_TRUE(host.log.isEmpty()) << qPrintable(host.log.join(','));
    EXPECT_TRUE(host.shown);
}

TEST(ConnectionMonitor, AConnectionGoneBeforeItsStatusCountsAsNotListed)
{
    VanishingService service;
    service.add(QStringLiteral("T-Online"), true);
    RecordingHost host;
    host.shown = true; // shown from an earlier poll
    ConnectionMonitor monitor;
    EXPECT_FALSE(monitor.poll(service, host));
    // Treated like a connection that has left the list. There is no "signal5", because this
    // monitor never saw a login and no closing signal is due.
    EXPECT_EQ(host.log, QStringList({"ended", "hangUp"}));
}

} // namespace
