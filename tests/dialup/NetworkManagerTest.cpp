#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusPendingReply>

#include "dialup/DialUpErrors.h"
#include "dialup/NetworkManagerService.h"
#include "dialup/NetworkManagerTestBus.h"
#include "support/Polling.h"

namespace {

using NM = NetworkManagerStandIn;

// Registration happens during static initialisation, so it is in place before the tests run.
// GoogleTest owns the environment from here on and deletes it, so this pointer must not be
// deleted.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PrivateSystemBusEnvironment);

class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrivateSystemBusEnvironment::check();
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(nm.start(&error)) << error.toStdString();
    }

    // Lets NetworkManager's signals so far reach the backend: a second dial-up
    // connection comes up, and once it is listed everything sent before it has
    // been seen.
    void settle(NetworkManagerService& service)
    {
        // The marker has to be a dial-up kind: an ethernet profile would never be listed and the
        // wait below would run out. A test that calls settle() must not use the name "Merker"
        // itself.
        const QString marker = nm.addProfile(QStringLiteral("Merker"), QStringLiteral("gsm"));
        const QString active = nm.addActive(marker, QStringLiteral("marker"), NM::Activating);
        // A failed ASSERT here leaves only settle(), so the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("Merker")); }));
        // Only the marker is taken out of the active list; connections the test has set up stay as
        // they were.
        QStringList rest = nm.activeList();
        rest.removeAll(active);
        nm.setActiveList(rest);
        // Waiting for the marker to go keeps it out of the caller's counts. It leaves the list
        // without a Deactivated state, so it is expected to vanish and not to stay behind as a
        // failed attempt.
        ASSERT_TRUE(eventually([&] { return !listed(service, QStringLiteral("Merker")); }));
    }

    // Failed attempts that the service still holds count as listed too, so a true result does not
    // mean that the dial succeeded.
    static bool listed(NetworkManagerService& service, const QString& name)
    {
        for (const auto& c : service.connections())
            if (c.entryName == name) return true;
        return false;
    }

    NM nm;
};

// Nine profiles go in and six come out: LAN, WLAN and Tethering are dropped. The expected order is
// that of the addProfile calls, not alphabetical, so sorting in the service would break this test.
TEST_F(NetworkManagerTest, PhoneBookHoldsTheDialUpKindsInNetworkManagersOrder)
{
    nm.addProfile(QStringLiteral("LAN"), QStringLiteral("802-3-ethernet"));
    nm.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    nm.addProfile(QStringLiteral("WLAN"), QStringLiteral("802-11-wireless"));
    nm.addProfile(QStringLiteral("Handy"), QStringLiteral("bluetooth"),
                  {{QStringLiteral("bluetooth"), {{QStringLiteral("type"), QStringLiteral("dun")}}}});
    // Handy and Tethering share the connection type "bluetooth" and differ only in the type inside
    // that setting, "dun" against "panu". The service has to read the setting to tell them apart.
    nm.addProfile(QStringLiteral("Tethering"), QStringLiteral("bluetooth"),
                  {{QStringLiteral("bluetooth"), {{QStringLiteral("type"), QStringLiteral("panu")}}}});
    nm.addProfile(QStringLiteral("Firma"), QStringLiteral("vpn"));
    nm.addProfile(QStringLiteral("Tunnel"), QStringLiteral("wireguard"));
    nm.addProfile(QStringLiteral("Uni"), QStringLiteral("cdma"));

    NetworkManagerService service;
    EXPECT_EQ(service.entries(), QStringList({"Mobil", "T-Online", "Handy", "Firma", "Tunnel", "Uni"}));
}

TEST_F(NetworkManagerTest, AnswersOnlyWhileNetworkManagerRuns)
{
    EXPECT_TRUE(NetworkManagerService::answers());
    nm.stop();
    EXPECT_FALSE(NetworkManagerService::answers());
    NetworkManagerService service;
    // nullopt says that the phone book could not be read, which callers can tell from an empty
    // one. connections() makes no such distinction and is simply empty.
    EXPECT_EQ(service.entries(), std::nullopt);
    EXPECT_TRUE(service.connections().empty());
}

TEST_F(NetworkManagerTest, ConnectionsFollowTheActiveStates)
{
    const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    const QString lan = nm.addProfile(QStringLiteral("LAN"), QStringLiteral("802-3-ethernet"));
    NetworkManagerService service;
    // The LAN is activated before the dial-up connection, so by the time settle() returns the
    // service has had its chance to list it wrongly.
    nm.addActive(lan, QStringLiteral("lan"), NM::Activated);
    const QString active = nm.addActive(profile, QStringLiteral("dial"), NM::Activating);

    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));
    settle(service);
    ASSERT_EQ(service.connections().size(), 1u) << "the LAN is no dial-up connection";
    const auto handle = service.connections()[0].handle;
    EXPECT_NE(handle, 0u);
    ASSERT_TRUE(service.status(handle));
    // An attempt under way has a status with connected false and error 0; nullopt is kept for
    // handles that are no longer listed.
    EXPECT_FALSE(service.status(handle)->connected);
    EXPECT_EQ(service.status(handle)->error, 0u);

    nm.setState(active, NM::Activated, 1);
    ASSERT_TRUE(eventually([&] { return service.status(handle) && service.status(handle)->connected; }));
    EXPECT_EQ(service.connections()[0].handle, handle) << "the handle stays while the connection is listed";

    // A connection that was up and drops is over, not a failed attempt.
    nm.setState(active, NM::Deactivated, 3);
    // The same state and reason 3 leave an error in DevicesReasonNamesTheFailure, where the
    // connection never reached Activated. What the service remembers of the earlier state decides
    // between the two.
    ASSERT_TRUE(eventually([&] { return service.connections().empty(); }));
    EXPECT_EQ(service.status(handle), std::nullopt);
}

// One row of the failure table: the reason sent along with Deactivated and the error code the
// service has to make of it.
struct FailureCase
{
    const char* name;
    uint reason;
    quint32 code; // 0: the attempt is simply gone
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes, pointer values included.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkManagerFailureTest : public NetworkManagerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(NetworkManagerFailureTest, FailedAttemptStaysListedWithItsErrorUntilHungUp)
{
    const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    NetworkManagerService service;
    const QString active = nm.addActive(profile, QStringLiteral("dial"), NM::Activating);
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));
    // The handle is taken while the attempt is still running, to show later that the failed entry
    // is the same one and not a new one.
    const auto handle = service.connections()[0].handle;

    // NetworkManager gives up on the attempt and forgets it.
    nm.setState(active, NM::Deactivated, GetParam().reason);
    // With the active list emptied, an entry that is still there after settle() can only be one
    // the service keeps by itself.
    nm.setActiveList({});
    settle(service);

    // UserDisconnected takes this branch: reason 2 maps to 0 and the attempt must be gone.
    // LoginFailed goes on below: reason 10 keeps the entry, with AuthenticationFailed as its
    // error.
    if (GetParam().code == 0) {
        EXPECT_TRUE(service.connections().empty()) << "cancelled on purpose: no failure";
        return;
    }
    ASSERT_EQ(service.connections().size(), 1u);
    EXPECT_EQ(service.connections()[0].handle, handle);
    ASSERT_TRUE(service.status(handle));
    EXPECT_EQ(service.status(handle)->error, GetParam().code);
    EXPECT_FALSE(service.status(handle)->connected);
    EXPECT_TRUE(DialUpService::isFailure(service.status(handle)->error));
    EXPECT_EQ(service.errorText(GetParam().code), DialUpError::text(GetParam().code));

    // Hanging up a failed attempt only dismisses it. The entry must be gone when hangUp() returns,
    // so there is no eventually() here.
    service.hangUp(handle);
    EXPECT_TRUE(service.connections().empty());
    EXPECT_EQ(service.status(handle), std::nullopt);
}

// The case name becomes the last part of the test name, so it must be unique within the list and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Reasons, NetworkManagerFailureTest,
                         ::testing::Values(FailureCase{"LoginFailed", 10, DialUpError::AuthenticationFailed},
                                           FailureCase{"ConnectTimeout", 6, DialUpError::Timeout},
                                           FailureCase{"DeviceRemoved", 14, DialUpError::HardwareFailure},
                                           FailureCase{"UserDisconnected", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); }); // user cancelled

// The connection's own reason is fixed at 3 in the test, so the rows vary just the device's reason
// and the order of the two signals.
struct DeviceFailureCase
{
    const char* name;
    uint deviceReason;
    quint32 code;
    bool deviceFirst; // the device's signal before the connection's
};

void PrintTo(const DeviceFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkManagerDeviceFailureTest : public NetworkManagerTest,
                                        public ::testing::WithParamInterface<DeviceFailureCase>
{
};

// A modem that finds the line busy fails its device; the active connection
// only says that the device went down.
TEST_P(NetworkManagerDeviceFailureTest, DevicesReasonNamesTheFailure)
{
    // An ethernet device takes the modem's place. What ties it to the dial is the device list
    // given to addActive, through which the service can relate a device failure to this
    // connection.
    const QString device = nm.addEthernetDevice(QStringLiteral("ttyUSB0"));
    const QString profile = nm.addProfile(QStringLiteral("Besetzt"), QStringLiteral("gsm"));
    NetworkManagerService service;
    const QString active = nm.addActive(profile, QStringLiteral("dial"), NM::Activating, {device});
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("Besetzt")); }));
    const auto handle = service.connections()[0].handle;

    // Both orders have to end in the same kind of answer. In BusyFirst the service must remember
    // reason 23 until the connection goes down; in NoDialToneAfter the connection has already
    // failed with reason 3 and the late 24 must still replace that error with NoDialTone.
    if (GetParam().deviceFirst) nm.failDevice(device, GetParam().deviceReason);
    nm.setState(active, NM::Deactivated, 3);
    if (!GetParam().deviceFirst) nm.failDevice(device, GetParam().deviceReason);
    settle(service);

    ASSERT_TRUE(service.status(handle));
    EXPECT_EQ(service.status(handle)->error, GetParam().code);
}

// UnlistedReason shows the fallback: device reason 8 yields no code of its own, so the
// connection's reason 3 decides and gives RemoteDisconnection.
INSTANTIATE_TEST_SUITE_P(
    Reasons, NetworkManagerDeviceFailureTest,
    ::testing::Values(DeviceFailureCase{"BusyFirst", 23, DialUpError::LineBusy, true},
                      DeviceFailureCase{"NoDialToneAfter", 24, DialUpError::NoDialTone, false},
                      // A device reason without a better code leaves the connection's.
                      DeviceFailureCase{"UnlistedReason", 8, DialUpError::RemoteDisconnection, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkManagerTest, DialActivatesTheProfileAndHangUpDeactivatesIt)
{
    // The stand-in deactivates only connections on a device.
    nm.addEthernetDevice(QStringLiteral("ppp0"));
    const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    NetworkManagerService service;
    // This checks that the phone book could be read, not that it has entries: the optional is true
    // for an empty list as well.
    ASSERT_TRUE(service.entries());

    // A name that is not in the phone book must neither reach NetworkManager nor leave a failed
    // attempt. The wait for exactly one connection and the exact call log below would both show
    // it.
    service.dial(QStringLiteral("Gibt es nicht"), {}, {});
    service.dial(QStringLiteral("T-Online"), {}, {});
    // The stand-in's activation is connected at once.
    ASSERT_TRUE(eventually([&] {
        const auto c = service.connections();
        return c.size() == 1 && service.status(c[0].handle) && service.status(c[0].handle)->connected;
    }));
    // The log holds the arguments separated by spaces. The two "/" are the device and the specific
    // object, which leaves the choice of both to NetworkManager.
    EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("ActivateConnection")), QStringList({profile + " / /"}));

    service.dial(QStringLiteral("T-Online"), {}, {});
    EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("ActivateConnection")).size(), 1) << "already listed";

    // The path has to be fetched before hanging up, because the active list is empty afterwards
    // and the logged call could not be compared with it.
    const QString active = nm.activeList().value(0);
    service.hangUp(service.connections()[0].handle);
    // There is no wait before this check: the service itself has to hide the connection at once,
    // whatever signals are still on their way.
    EXPECT_TRUE(service.connections().empty()) << "gone from the next poll on";
    EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("DeactivateConnection")), QStringList({active}));
    EXPECT_TRUE(nm.activeList().isEmpty());
    // Signals about the deactivation may still be arriving; after them the connection must not
    // have come back, neither as active nor as failed.
    settle(service);
    EXPECT_TRUE(service.connections().empty());
}

TEST_F(NetworkManagerTest, RefusedActivationIsAFailedAttempt)
{
    nm.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    nm.refuseActivation(QStringLiteral("org.freedesktop.NetworkManager.UnknownDevice"));
    NetworkManagerService service;

    service.dial(QStringLiteral("Mobil"), {}, {});
    // The refusal arrives as an asynchronous error reply. It brings no active connection with it,
    // so the entry examined below exists only in the service, yet it needs a handle, a status and
    // a way to be hung up like any other.
    ASSERT_TRUE(eventually([&] { return !service.connections().empty(); }));
    const auto connection = service.connections()[0];
    EXPECT_EQ(connection.entryName, QStringLiteral("Mobil"));
    ASSERT_TRUE(service.status(connection.handle));
    EXPECT_EQ(service.status(connection.handle)->error, DialUpError::DeviceNotAvailable);

    service.hangUp(connection.handle);
    EXPECT_TRUE(service.connections().empty());
}

// Every value of every setting of a profile, as text, to look for a login in.
QString allValues(const NmSettings& settings)
{
    QStringList values;
    // The name of the setting is left out: a pppoe setting with the username anna gives just
    // "username=anna".
    for (auto s = settings.cbegin(); s != settings.cend(); ++s)
        for (auto v = s->cbegin(); v != s->cend(); ++v)
            values << v.key() + QLatin1Char('=') + v->toString();
    return values.join(u'\n');
}

// One setting as "key=value" words, a VPN's string dictionaries as "key.name=value".
QString settingLines(const QVariantMap& setting)
{
    // QVariantMap iterates in key order, so the expected strings in the tables must list their
    // keys alphabetically, "password" before "username".
    QStringList lines;
    for (auto it = setting.cbegin(); it != setting.cend(); ++it) {
        // A nested dictionary received over D-Bus is still marshalled inside a QDBusArgument, and
        // toString() would give nothing for it. Cast to a string map, a "secrets" entry holding
        // password geheim becomes "secrets.password=geheim".
        if (it->userType() == qMetaTypeId<QDBusArgument>()) {
            const NmStringMap inner = qdbus_cast<NmStringMap>(*it);
            for (auto i = inner.cbegin(); i != inner.cend(); ++i)
                lines << it.key() + u'.' + i.key() + u'=' + i.value();
        } else {
            lines << it.key() + u'=' + it->toString();
        }
    }
    return lines.join(u' ');
}

// NetworkManager before 1.16 has no AddAndActivateConnection2 (neither has the
// stand-in unless asked): the login then goes through the agent.
TEST_F(NetworkManagerTest, SecretAgentGivesTheLoginToNetworkManagerForThisDialOnly)
{
    nm.addAgentManager();
    nm.activateStaysActivating();
    // The stored user name differs from the dialled one, so the agent's answer shows which of the
    // two it came from.
    const QString profile = nm.addProfile(
        QStringLiteral("T-Online"), QStringLiteral("pppoe"),
        {{QStringLiteral("pppoe"), {{QStringLiteral("username"), QStringLiteral("gespeichert")}}}});
    const QString other = nm.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    NetworkManagerService service;
    // The agent is reached under the unique name of this process's system bus connection, the one
    // the service works with.
    const QString agent = QDBusConnection::systemBus().baseService();

    service.dial(QStringLiteral("T-Online"), QStringLiteral("anna"), QStringLiteral("geheim"));
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));
    EXPECT_EQ(nm.calls(NM::kAgentManager, QStringLiteral("Register")).size(), 1);

    // The agent answers from this thread's event loop. A blocking call would hold up the very loop
    // that has to produce the reply, so the reply is polled with eventually().
    QDBusPendingReply<NmSettings> secrets = nm.askAgent(agent, profile, QStringLiteral("pppoe"));
    ASSERT_TRUE(eventually([&] { return secrets.isFinished(); }));
    ASSERT_FALSE(secrets.isError()) << secrets.error().message().toStdString();
    const QVariantMap pppoe = secrets.value().value(QStringLiteral("pppoe"));
    EXPECT_EQ(pppoe.value(QStringLiteral("username")).toString(), QStringLiteral("anna"));
    EXPECT_EQ(pppoe.value(QStringLiteral("password")).toString(), QStringLiteral("geheim"));

    // Not for another profile, and not for anyone but NetworkManager.
    QDBusPendingReply<NmSettings> wrongProfile = nm.askAgent(agent, other, QStringLiteral("gsm"));
    ASSERT_TRUE(eventually([&] { return wrongProfile.isFinished(); }));
    EXPECT_EQ(wrongProfile.error().name(),
              QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.NoSecrets"));
    {
        QDBusConnection stranger =
            QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("stranger"));
        QDBusMessage ask = QDBusMessage::createMethodCall(
            agent, QStringLiteral("/org/freedesktop/NetworkManager/SecretAgent"),
            QStringLiteral("org.freedesktop.NetworkManager.SecretAgent"), QStringLiteral("GetSecrets"));
        // GetSecrets takes the settings, the profile's path, the setting's name, hints and flags,
        // in this order. The flags must be unsigned: a plain int would change the D-Bus signature
        // and the call would no longer match the method.
        ask << QVariant::fromValue(NmSettings()) << QVariant::fromValue(QDBusObjectPath(profile))
            << QStringLiteral("pppoe") << QStringList() << 1u;
        QDBusPendingReply<NmSettings> stolen = stranger.asyncCall(ask, 10000);
        ASSERT_TRUE(eventually([&] { return stolen.isFinished(); }));
        EXPECT_EQ(stolen.error().name(),
                  QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.PermissionDenied"));
        EXPECT_FALSE(allValues(stolen.value()).contains(QStringLiteral("geheim")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    // The stored profile never saw the login.
    const QString stored = allValues(nm.settingsOf(profile));
    // Finding the stored user name first proves that the text really holds the profile's values;
    // without that the two checks for absence could pass on an empty string.
    EXPECT_TRUE(stored.contains(QStringLiteral("username=gespeichert"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("anna")));
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(nm.calls(profile, QStringLiteral("Update")).isEmpty());
    EXPECT_FALSE(nm.calls(NM::kManager, QStringLiteral("ActivateConnection"))
                     .join(u' ')
                     .contains(QStringLiteral("geheim")));

    // Once the attempt is over the agent is gone.
    nm.setState(nm.activeList().value(0), NM::Activated, 1);
    ASSERT_TRUE(
        eventually([&] { return nm.calls(NM::kAgentManager, QStringLiteral("Unregister")).size() == 1; }));
    QDBusPendingReply<NmSettings> late = nm.askAgent(agent, profile, QStringLiteral("pppoe"));
    ASSERT_TRUE(eventually([&] { return late.isFinished(); }));
    // How the call fails once the agent is gone is left open; what counts is that it fails and
    // that the reply does not carry the password.
    EXPECT_TRUE(late.isError());
    EXPECT_FALSE(allValues(late.value()).contains(QStringLiteral("geheim")));
}

struct AgentCase
{
    const char* name;
    const char* kind;
    const char* setting;  // what NetworkManager asks for
    const char* expected; // the answer as key=value lines; empty: refused
};

void PrintTo(const AgentCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkManagerAgentTest : public NetworkManagerTest, public ::testing::WithParamInterface<AgentCase>
{
};

// Every kind gets the login in the form its setting keeps it; a WireGuard key
// is no dial-up password and is left to the desktop's own agent.
TEST_P(NetworkManagerAgentTest, AnswerFitsTheKindOfConnection)
{
    nm.addAgentManager();
    nm.activateStaysActivating();
    // The profile is stored without settings of its own, so whatever the answer contains comes
    // from the dial.
    const QString profile = nm.addProfile(QStringLiteral("Zugang"), QString::fromLatin1(GetParam().kind));
    NetworkManagerService service;
    service.dial(QStringLiteral("Zugang"), QStringLiteral("anna"), QStringLiteral("geheim"));
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("Zugang")); }));

    QDBusPendingReply<NmSettings> secrets = nm.askAgent(QDBusConnection::systemBus().baseService(), profile,
                                                        QString::fromLatin1(GetParam().setting));
    ASSERT_TRUE(eventually([&] { return secrets.isFinished(); }));
    const QString expected = QString::fromLatin1(GetParam().expected);
    if (expected.isEmpty()) {
        EXPECT_EQ(secrets.error().name(),
                  QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.NoSecrets"));
        return;
    }
    ASSERT_FALSE(secrets.isError()) << secrets.error().message().toStdString();
    // The whole setting is compared, so a surplus key fails the test too. The VPN row relies on
    // this: its answer is the password alone, without a user name.
    EXPECT_EQ(settingLines(secrets.value().value(QString::fromLatin1(GetParam().setting))), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetworkManagerAgentTest,
                         ::testing::Values(AgentCase{"Gsm", "gsm", "gsm", "password=geheim username=anna"},
                                           AgentCase{"Vpn", "vpn", "vpn", "secrets.password=geheim"},
                                           AgentCase{"WireGuard", "wireguard", "wireguard", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row holds what the profile stores, the setting in which the copy must carry the login, and
// that setting's full content afterwards.
struct CopyCase
{
    const char* name;
    const char* kind;
    NmSettings stored;    // beside the connection setting
    const char* setting;  // where the copy carries the login
    const char* expected; // that setting of the copy; secrets included for a VPN
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkManagerCopyTest : public NetworkManagerTest, public ::testing::WithParamInterface<CopyCase>
{
};

// With a NetworkManager that takes a connection's settings along with the
// activation, the dial brings up a volatile copy that carries the profile's
// login, the user name included, whatever the stored profile says.
TEST_P(NetworkManagerCopyTest, ActivatedCopyCarriesTheLoginAndTheStoredProfileStaysAsItWas)
{
    const CopyCase& c = GetParam();
    nm.addAgentManager();
    nm.activateCopies();
    const QString profile = nm.addProfile(QStringLiteral("Zugang"), QString::fromLatin1(c.kind), c.stored);
    // The snapshot has to be taken before the dial, as it is the yardstick for the stored profile
    // staying untouched.
    const NmSettings before = nm.settingsOf(profile);
    NetworkManagerService service;

    service.dial(QStringLiteral("Zugang"), QStringLiteral("anna"), QStringLiteral("geheim"));
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("Zugang")); }));
    const QString copy = nm.connectionOf(nm.activeList().value(0));
    // This must be fatal: if both paths were the same, everything below would examine the stored
    // profile in place of the copy.
    ASSERT_NE(copy, profile);
    const NmSettings applied = nm.settingsOf(copy);
    QVariantMap login = applied.value(QString::fromLatin1(c.setting));
    // A VPN's secrets are fetched separately and merged in. Together with data and user-name from
    // the settings this gives "data.password-flags=0 secrets.password=geheim user-name=anna".
    if (QString::fromLatin1(c.setting) == u"vpn")
        login.insert(nm.secretsOf(copy, QStringLiteral("vpn")).value(QStringLiteral("vpn")));
    EXPECT_EQ(settingLines(login), QString::fromLatin1(c.expected));
    const QVariantMap connection = applied.value(QStringLiteral("connection"));
    EXPECT_EQ(connection.value(QStringLiteral("id")).toString(), QStringLiteral("Zugang"));
    // The copy keeps the name, so that it is listed as the profile the user dialled, but needs a
    // uuid of its own because NetworkManager tells connections apart by it.
    EXPECT_NE(connection.value(QStringLiteral("uuid")),
              before.value(QStringLiteral("connection")).value(QStringLiteral("uuid")));

    // The stored profile is untouched, nothing went through the agent, and the
    // copy is no second entry of the phone book.
    EXPECT_EQ(allValues(nm.settingsOf(profile)), allValues(before));
    EXPECT_TRUE(nm.calls(profile, QStringLiteral("Update")).isEmpty());
    EXPECT_TRUE(nm.calls(NM::kManager, QStringLiteral("ActivateConnection")).isEmpty());
    EXPECT_TRUE(nm.calls(NM::kAgentManager, QStringLiteral("Register")).isEmpty());
    EXPECT_EQ(service.entries(), QStringList{QStringLiteral("Zugang")});

    // The copy's connection is the profile's dial: a second dial starts none.
    nm.setState(nm.activeList().value(0), NM::Activated, 1);
    service.dial(QStringLiteral("Zugang"), QStringLiteral("anna"), QStringLiteral("geheim"));
    // The next line claims that a second call was not made, so the log is read only after sync().
    nm.sync();
    EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("AddAndActivateConnection2")).size(), 1);
}

// In the first row the stored user name gives way to anna and password-flags goes from 1 to 0. The
// Bluetooth modem gets its login in the gsm setting, not in the bluetooth one, and keeps its apn.
// The VPN spreads it out: the user name on the setting itself, the flags in data, the password in
// secrets.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NetworkManagerCopyTest,
    ::testing::Values(
        CopyCase{"PppoeWithStoredUser",
                 "pppoe",
                 {{QStringLiteral("pppoe"),
                   {{QStringLiteral("username"), QStringLiteral("gespeichert")},
                    {QStringLiteral("password-flags"), 1u}}}},
                 "pppoe",
                 "password=geheim password-flags=0 username=anna"},
        CopyCase{"BluetoothModem",
                 "bluetooth",
                 {{QStringLiteral("bluetooth"), {{QStringLiteral("type"), QStringLiteral("dun")}}},
                  {QStringLiteral("gsm"), {{QStringLiteral("apn"), QStringLiteral("internet")}}}},
                 "gsm",
                 "apn=internet password=geheim password-flags=0 username=anna"},
        CopyCase{"Vpn", "vpn", {}, "vpn", "data.password-flags=0 secrets.password=geheim user-name=anna"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy that NetworkManager will not take leaves the login to the agent; a
// refusal of the activation itself is a failed attempt.
TEST_F(NetworkManagerTest, RefusedCopyFallsBackToTheAgentUnlessTheDialItselfIsRefused)
{
    struct Case
    {
        const char* error;
        bool agent; // else a failed attempt
    };
    for (const Case c : {Case{"org.freedesktop.NetworkManager.PermissionDenied", true},
                         Case{"org.freedesktop.DBus.Error.AccessDenied", true},
                         Case{"org.freedesktop.NetworkManager.UnknownDevice", false}}) {
        SCOPED_TRACE(c.error);
        nm.stop();
        QString error;
        ASSERT_TRUE(nm.start(&error)) << error.toStdString();
        nm.addAgentManager();
        nm.activateStaysActivating();
        nm.refuseCopies(QString::fromLatin1(c.error));
        const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
        NetworkManagerService service;
        service.dial(QStringLiteral("T-Online"), QStringLiteral("anna"), QStringLiteral("geheim"));
        // This holds for both outcomes, as a running attempt and a failed one are listed alike;
        // the checks after it tell them apart.
        ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));
        nm.sync();
        // For PermissionDenied and AccessDenied the dial goes on with one Register and one
        // ActivateConnection. For UnknownDevice both counts stay 0, since trying again through the
        // agent would hide the real failure.
        EXPECT_EQ(nm.calls(NM::kAgentManager, QStringLiteral("Register")).size(), c.agent ? 1 : 0);
        EXPECT_EQ(nm.calls(NM::kManager, QStringLiteral("ActivateConnection")).size(), c.agent ? 1 : 0);
        const auto connections = service.connections();
        ASSERT_EQ(connections.size(), 1u);
        const auto status = service.status(connections.front().handle);
        ASSERT_TRUE(status);
        EXPECT_EQ(DialUpService::isFailure(status->error), !c.agent);
        // After the fallback the active connection belongs to the stored profile itself, not to a
        // copy.
        if (c.agent)
            EXPECT_EQ(nm.connectionOf(nm.activeList().value(0)), profile);
        else
            EXPECT_TRUE(nm.activeList().isEmpty());
    }
}

TEST_F(NetworkManagerTest, DialWithoutLoginLeavesTheSecretsToOthers)
{
    // The agent manager is there on purpose: a missing Register call then means that the service
    // chose not to register, not that it had nowhere to do so.
    nm.addAgentManager();
    nm.activateStaysActivating();
    nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    NetworkManagerService service;

    service.dial(QStringLiteral("T-Online"), {}, {});
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));
    EXPECT_TRUE(nm.calls(NM::kAgentManager, QStringLiteral("Register")).isEmpty());
}

TEST_F(NetworkManagerTest, NetworkManagerRestartingDropsItsConnectionsAndBringsTheNewOnes)
{
    const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    nm.addActive(profile, QStringLiteral("dial"), NM::Activated);
    // The connection is already up when the service is created, so it has to be found by reading
    // the current state and not only through later signals.
    NetworkManagerService service;
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));

    nm.stop();
    ASSERT_TRUE(eventually([&] { return service.connections().empty(); }));

    QString error;
    ASSERT_TRUE(nm.start(&error)) << error.toStdString();
    const QString again = nm.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    nm.addActive(again, QStringLiteral("dial"), NM::Activating);
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("Mobil")); }));
    // Both runs name their active connection "dial". Exactly one entry, the new Mobil, shows that
    // nothing of the first run has survived or come back.
    EXPECT_EQ(service.connections().size(), 1u);
}

TEST_F(NetworkManagerTest, PollAsksTheBusNothingWhenNothingChanged)
{
    const QString profile = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
    nm.addProfile(QStringLiteral("Mobil"), QStringLiteral("gsm"));
    nm.addProfile(QStringLiteral("Firma"), QStringLiteral("vpn"));
    nm.addActive(profile, QStringLiteral("dial"), NM::Activated);
    NetworkManagerService service;
    ASSERT_TRUE(service.entries());
    // The service's first reads have to be finished before the log is recorded, or late ones would
    // look like traffic caused by polling.
    ASSERT_TRUE(eventually([&] { return listed(service, QStringLiteral("T-Online")); }));

    nm.sync();
    const QByteArray before = nm.log();
    // Without this check a log that recorded nothing would pass the final comparison.
    ASSERT_TRUE(before.contains("GetAll")) << "the log shows the backend's reads";
    for (int i = 0; i < 100; ++i) {
        for (const auto& c : service.connections())
            service.status(c.handle);
        // Events are handled in every round so that calls queued by a poll really go out and their
        // replies could set off further ones.
        QCoreApplication::processEvents();
    }
    nm.sync();
    EXPECT_EQ(nm.log(), before);
}

} // namespace
