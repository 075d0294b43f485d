#pragma once

#include <memory>
#include <sys/prctl.h>
#include <csignal>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "dialup/NetworkManagerNames.h"
#include "dialup/NetworkManagerSecretAgent.h"
#include "support/Polling.h"
#include "support/PrivateBus.h"

// The private system bus of the NetworkManager tests.
class PrivateSystemBus : public PrivateBus
{
public:
    PrivateSystemBus() : PrivateBus(Kind::System) {}
};

// One method of a mock object as the mock's AddObject takes it.
struct MockMethod
{
    QString name, inSignature, outSignature, code;
};
Q_DECLARE_METATYPE(MockMethod)
inline QDBusArgument& operator<<(QDBusArgument& arg, const MockMethod& m)
{
    arg.beginStructure();
    arg << m.name << m.inSignature << m.outSignature << m.code;
    arg.endStructure();
    return arg;
}
inline const QDBusArgument& operator>>(const QDBusArgument& arg, MockMethod& m)
{
    arg.beginStructure();
    arg >> m.name >> m.inSignature >> m.outSignature >> m.code;
    arg.endStructure();
    return arg;
}

// NetworkManager as python3-dbusmock's template plays it, on the system bus
// (the private one of the test), run with Debian's own python3, which has the
// package. The helpers drive it the way NetworkManager would behave.
class NetworkManagerStandIn
{
public:
    static constexpr uint Activating = 1, Activated = 2, Deactivating = 3, Deactivated = 4;
    static inline const QString& kService = networkmanager::kService;
    static inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
    static inline const QString kMain = QStringLiteral("/org/freedesktop");
    static inline const QString& kManager = networkmanager::kManagerPath;
    static inline const QString& kAgentManager = networkmanager::kAgentManagerPath;
    static inline const QString& kActiveInterface = networkmanager::kActiveInterface;

    NetworkManagerStandIn()
    {
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        NetworkManagerSecretAgent::registerTypes();
    }
    ~NetworkManagerStandIn() { stop(); }

    bool start(QString* error)
    {
        m_log = m_dir.filePath(QStringLiteral("mock.log"));
        m_mock = std::make_unique<QProcess>();
        PrivateSystemBus::dieWithParent(*m_mock);
        m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_mock->setStandardOutputFile(QProcess::nullDevice());
        m_mock->start(QStringLiteral("/usr/bin/python3"),
                      {"-m", "dbusmock", "--system", "-t", "networkmanager", "-l", m_log});
        if (!m_mock->waitForStarted(10000)) return fail(error, QStringLiteral("the mock did not start"));
        if (!eventually([] { return bus().interface()->isServiceRegistered(kService).value(); }, 20s))
            return fail(error, QStringLiteral("the mock did not take its name"));
        return true;
    }

    // Ends the mock and waits (bounded) until its name is free for the next one.
    void stop()
    {
        if (PrivateSystemBus::end(m_mock))
            (void)eventually([] { return !bus().interface()->isServiceRegistered(kService).value(); }, 5s);
    }

    static QDBusConnection bus() { return QDBusConnection::systemBus(); }

    // A saved profile; more settings (a "bluetooth" type, a stored user name)
    // come in extra.
    QString addProfile(const QString& id, const QString& type, NmSettings extra = {})
    {
        extra[QStringLiteral("connection")].insert(QStringLiteral("id"), id);
        extra[QStringLiteral("connection")].insert(QStringLiteral("type"), type);
        return call(networkmanager::kSettingsPath, networkmanager::kSettingsInterface,
                    QStringLiteral("AddConnection"), {QVariant::fromValue(extra)})
            .value<QDBusObjectPath>()
            .path();
    }

    QString addEthernetDevice(const QString& name)
    {
        return call(kMain, kMock, QStringLiteral("AddEthernetDevice"), {name, name, 30}).toString();
    }

    QString addActive(const QString& profilePath, const QString& name, uint state,
                      const QStringList& devices = {})
    {
        return call(kMain, kMock, QStringLiteral("AddActiveConnection"),
                    {devices, profilePath, QStringLiteral("/"), name, state})
            .toString();
    }

    // The state property and, with a reason, the state signal, as NetworkManager sends both.
    void setState(const QString& activePath, uint state, std::optional<uint> reason)
    {
        call(kMain, kMock, QStringLiteral("SetProperty"),
             {activePath, kActiveInterface, QStringLiteral("State"),
              QVariant::fromValue(QDBusVariant(state))});
        if (reason)
            call(activePath, kMock, QStringLiteral("EmitSignal"),
                 {kActiveInterface, QStringLiteral("StateChanged"), QStringLiteral("uu"),
                  QVariantList{QVariant(state), QVariant(*reason)}});
    }

    // The device gives up, with NetworkManager's reason for it.
    void failDevice(const QString& devicePath, uint reason)
    {
        call(devicePath, kMock, QStringLiteral("EmitSignal"),
             {networkmanager::kDeviceInterface, QStringLiteral("StateChanged"), QStringLiteral("uuu"),
              QVariantList{120u, 40u, reason}});
    }

    // Replaces the manager's list of active connections, as when one goes away.
    void setActiveList(const QStringList& paths)
    {
        QList<QDBusObjectPath> list;
        for (const QString& p : paths)
            list << QDBusObjectPath(p);
        call(kMain, kMock, QStringLiteral("SetProperty"),
             {kManager, kService, QStringLiteral("ActiveConnections"),
              QVariant::fromValue(QDBusVariant(QVariant::fromValue(list)))});
    }

    QStringList activeList()
    {
        const QVariant v = call(kManager, networkmanager::kPropertiesInterface, QStringLiteral("Get"),
                                {kService, QStringLiteral("ActiveConnections")});
        QStringList paths;
        for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(v.value<QDBusVariant>().variant()))
            paths << p.path();
        return paths;
    }

    // The agent manager, which the template lacks, and a way for the stand-in to
    // ask a registered agent for secrets as NetworkManager does: from its own
    // bus name, with the profile's settings.
    void addAgentManager()
    {
        const QString iface = networkmanager::kAgentManagerInterface;
        const QList<MockMethod> methods = {
            {QStringLiteral("Register"), QStringLiteral("s"), QString(), QString()},
            {QStringLiteral("RegisterWithCapabilities"), QStringLiteral("su"), QString(), QString()},
            {QStringLiteral("Unregister"), QString(), QString(), QString()},
            {QStringLiteral("AskAgent"), QStringLiteral("sosu"), QStringLiteral("a{sa{sv}}"),
             QStringLiteral("c = objects[args[1]]\n"
                            "ret = self.connection.call_blocking(args[0], "
                            "'/org/freedesktop/NetworkManager/SecretAgent', "
                            "'org.freedesktop.NetworkManager.SecretAgent', 'GetSecrets', 'a{sa{sv}}osasu', "
                            "(c.ConnectionGetSettings(c), args[1], args[2], dbus.Array([], signature='s'), "
                            "args[3]))\n")},
        };
        call(kMain, kMock, QStringLiteral("AddObject"),
             {kAgentManager, iface, QVariantMap(), QVariant::fromValue(methods)});
    }

    // NetworkManager asking the agent at agentName for the secrets of a profile;
    // the reply comes while the caller lets the event loop run.
    QDBusPendingCall askAgent(const QString& agentName, const QString& profilePath, const QString& setting,
                              uint flags = 0x5)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kService, kAgentManager, networkmanager::kAgentManagerInterface, QStringLiteral("AskAgent"));
        m << agentName << QVariant::fromValue(QDBusObjectPath(profilePath)) << setting << flags;
        return bus().asyncCall(m, 10000);
    }

    // Makes ActivateConnection leave the new connection activating, as a real
    // dial does (the template's jumps straight to activated).
    void activateStaysActivating()
    {
        call(kManager, kMock, QStringLiteral("AddMethod"),
             {kService, QStringLiteral("ActivateConnection"), QStringLiteral("ooo"), QStringLiteral("o"),
              QStringLiteral("ret = dbus.ObjectPath(objects['/org/freedesktop'].AddActiveConnection("
                             "[], args[0], args[2], 'Dial', dbus.UInt32(1)))")});
    }

    // AddAndActivateConnection2 as NetworkManager 1.16 and later have it: the
    // settings become a connection of their own that is left activating. Only a
    // volatile one is taken, as the program always asks for one.
    void activateCopies()
    {
        call(kManager, kMock, QStringLiteral("AddMethod"),
             {kService, QStringLiteral("AddAndActivateConnection2"), QStringLiteral("a{sa{sv}}ooa{sv}"),
              QStringLiteral("ooa{sv}"),
              QStringLiteral("if args[3].get('persist') != 'volatile':\n"
                             "    raise dbus.exceptions.DBusException('not volatile', "
                             "name='org.freedesktop.NetworkManager.Failed')\n"
                             "c = "
                             "dbus.ObjectPath(objects['/org/freedesktop/NetworkManager/"
                             "Settings'].SettingsAddConnection(args[0]))\n"
                             "a = objects['/org/freedesktop'].AddActiveConnection([], c, '/', 'copy' + "
                             "str(len(objects)), dbus.UInt32(1))\n"
                             "ret = (c, dbus.ObjectPath(a), dbus.Dictionary({}, signature='sv'))\n")});
    }

    // AddAndActivateConnection2 refused with the given D-Bus error, as for a
    // user whom polkit does not let add connections.
    void refuseCopies(const QString& errorName)
    {
        call(kManager, kMock, QStringLiteral("AddMethod"),
             {kService, QStringLiteral("AddAndActivateConnection2"), QStringLiteral("a{sa{sv}}ooa{sv}"),
              QStringLiteral("ooa{sv}"),
              QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')").arg(errorName)});
    }

    // The profile an active connection runs.
    QString connectionOf(const QString& activePath)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kService, activePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m << kActiveInterface << QStringLiteral("Connection");
        const QDBusMessage reply = bus().call(m, QDBus::Block, 10000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    // Makes ActivateConnection fail with the given D-Bus error, as NetworkManager
    // does when no device can carry the profile.
    void refuseActivation(const QString& errorName)
    {
        call(kManager, kMock, QStringLiteral("AddMethod"),
             {kService, QStringLiteral("ActivateConnection"), QStringLiteral("ooo"), QStringLiteral("o"),
              QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')").arg(errorName)});
    }

    // How often a method of the mock object at path was called, and the
    // arguments of each call as text.
    QStringList calls(const QString& path, const QString& method)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall(kService, path, kMock, QStringLiteral("GetMethodCalls"));
        m << method;
        const QDBusMessage reply = bus().call(m, QDBus::Block, 10000);
        QStringList result;
        if (reply.type() != QDBusMessage::ReplyMessage) return result;
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            quint64 time = 0;
            QVariantList args;
            arg.beginStructure();
            arg >> time >> args;
            arg.endStructure();
            QStringList texts;
            for (const QVariant& a : args)
                texts << describe(a);
            result << texts.join(u' ');
        }
        arg.endArray();
        return result;
    }

    NmSettings settingsOf(const QString& profilePath)
    {
        return qdbus_cast<NmSettings>(
            call(profilePath, networkmanager::kProfileInterface, QStringLiteral("GetSettings"), {}));
    }

    NmSettings secretsOf(const QString& profilePath, const QString& setting)
    {
        return qdbus_cast<NmSettings>(
            call(profilePath, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                 QStringLiteral("GetSecrets"), {setting}));
    }

    // A round trip the mock does not log: whatever this process sent it before
    // has been answered, and logged, when it returns.
    void sync() { calls(kManager, QStringLiteral("Sync")); }

    // The mock's log: one line for every call it answered, property reads included.
    QByteArray log() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString lastError() const { return m_lastError; }

private:
    QVariant call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
        m.setArguments(args);
        const QDBusMessage reply = bus().call(m, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            m_lastError = method + QStringLiteral(": ") + reply.errorMessage();
            return {};
        }
        return reply.arguments().value(0);
    }

    static QString describe(const QVariant& v)
    {
        if (v.canConvert<QDBusObjectPath>() && v.userType() == qMetaTypeId<QDBusObjectPath>())
            return v.value<QDBusObjectPath>().path();
        if (v.userType() == qMetaTypeId<QDBusArgument>())
            return QStringLiteral("<%1>").arg(v.value<QDBusArgument>().currentSignature());
        return v.toString();
    }

    static bool fail(QString* error, const QString& reason)
    {
        if (error) *error = reason;
        return false;
    }

    QTemporaryDir m_dir;
    QString m_log;
    std::unique_ptr<QProcess> m_mock;
    QString m_lastError;
};
