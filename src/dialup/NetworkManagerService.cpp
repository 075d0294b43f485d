#include "dialup/NetworkManagerService.h"

#include <algorithm>
#include <memory>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QUuid>

#include "dialup/DialUpErrors.h"
#include "dialup/DialUpServiceFactory.h"
#include "dialup/NetworkManagerNames.h"

namespace {
using namespace networkmanager;

// Calls that must wait (start-up, a dial) give up after this many milliseconds,
// so a hanging NetworkManager cannot freeze the window for long.
constexpr int kCallTimeout = 5000;

// The active connection states of NetworkManager.
constexpr uint kActivated = 2;
constexpr uint kDeactivating = 3;
constexpr uint kDeactivated = 4;
// The reason NetworkManager gives when someone took the connection down on purpose.
constexpr uint kUserDisconnected = 2;
// A device that gave up; its reason says more than the active connection's.
constexpr uint kDeviceFailed = 120;

// Connection types that are dial-up connections in the program's sense. A
// Bluetooth profile counts only as dial-up networking ("dun"), not as a PAN.
const QStringList kDialUpKinds = {QStringLiteral("gsm"), QStringLiteral("cdma"), QStringLiteral("pppoe"),
                                  QStringLiteral("vpn"), QStringLiteral("wireguard")};

bool isDialUpProfile(const NmSettings& settings)
{
    const QString type =
        settings.value(QStringLiteral("connection")).value(QStringLiteral("type")).toString();
    if (type == u"bluetooth")
        return settings.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString() == u"dun";
    return kDialUpKinds.contains(type);
}

// Why an attempt failed, as NetworkManager says it, and the nearest error code
// of the program's table.
struct ReasonCode
{
    uint reason;
    quint32 code;
};
constexpr ReasonCode kFailureReasons[] = {
    {0, DialUpError::Unknown},               // unknown
    {1, DialUpError::Unknown},               // none given
    {3, DialUpError::RemoteDisconnection},   // the device was disconnected
    {4, DialUpError::RemoteDisconnection},   // the VPN service stopped
    {5, DialUpError::ProtocolFailed},        // the IP configuration was invalid
    {6, DialUpError::Timeout},               // the VPN connection attempt timed out
    {7, DialUpError::Timeout},               // the VPN service did not start in time
    {8, DialUpError::DeviceNotAvailable},    // the VPN service failed to start
    {9, DialUpError::AuthenticationFailed},  // no secrets were given
    {10, DialUpError::AuthenticationFailed}, // the login failed
    {11, DialUpError::EntryNotFound},        // the profile was deleted
    {12, DialUpError::Unknown},              // a connection it depends on failed
    {13, DialUpError::DeviceNotAvailable},   // the software device could not be created
    {14, DialUpError::HardwareFailure},      // the device went away
};

quint32 errorForReason(uint reason)
{
    for (const ReasonCode& r : kFailureReasons)
        if (r.reason == reason) return r.code;
    return DialUpError::Unknown;
}

// Reasons that only say the device went down: the device's own reason, where
// it has one, is the better answer.
bool isGenericReason(uint reason)
{
    return reason == 0 || reason == 1 || reason == 3;
}

// Why the device under an attempt failed (the modem's own findings among them)
// and the nearest error code. Reasons not listed leave the connection's reason.
constexpr ReasonCode kDeviceReasons[] = {
    {7, DialUpError::AuthenticationFailed}, // no secrets
    {12, DialUpError::HardwareFailure},     // PPP did not start
    {13, DialUpError::RemoteDisconnection}, // PPP disconnected
    {14, DialUpError::ProtocolFailed},      // PPP failed
    {23, DialUpError::LineBusy},            // the modem found the line busy
    {24, DialUpError::NoDialTone},          // no dial tone
    {25, DialUpError::NoCarrier},           // no carrier
    {26, DialUpError::NoAnswer},            // the dial timed out
    {28, DialUpError::HardwareFailure},     // the modem could not be initialised
    {36, DialUpError::HardwareFailure},     // the device was removed
    {43, DialUpError::DeviceNotAvailable},  // no modem found
    {44, DialUpError::HardwareFailure},     // Bluetooth failed
    {52, DialUpError::DeviceNotAvailable},  // ModemManager is not running
    {57, DialUpError::HardwareFailure},     // the modem failed
};

std::optional<quint32> errorForDeviceReason(uint reason)
{
    for (const ReasonCode& r : kDeviceReasons)
        if (r.reason == reason) return r.code;
    return std::nullopt;
}

QStringList pathList(const QVariant& value)
{
    QStringList paths;
    for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(value))
        paths << p.path();
    return paths;
}

// NetworkManager refusing an activation outright, and the nearest error code.
struct RefusalCode
{
    const char* errorName;
    quint32 code;
};
constexpr RefusalCode kRefusals[] = {
    {"org.freedesktop.NetworkManager.UnknownConnection", DialUpError::EntryNotFound},
    {"org.freedesktop.NetworkManager.UnknownDevice", DialUpError::DeviceNotAvailable},
    {"org.freedesktop.NetworkManager.ConnectionNotAvailable", DialUpError::DeviceNotAvailable},
    {"org.freedesktop.NetworkManager.MissingPlugin", DialUpError::DeviceNotAvailable},
    {"org.freedesktop.NetworkManager.ConnectionAlreadyActive", DialUpError::PortAlreadyOpen},
    {"org.freedesktop.DBus.Error.ServiceUnknown", DialUpError::DeviceNotAvailable},
};

// The setting of a profile that holds its login; empty for kinds without one.
QString loginSetting(const NmSettings& settings)
{
    const QString type =
        settings.value(QStringLiteral("connection")).value(QStringLiteral("type")).toString();
    if (type == u"pppoe" || type == u"gsm" || type == u"cdma" || type == u"vpn") return type;
    // Bluetooth dial-up keeps the modem's login in its mobile broadband setting.
    if (type == u"bluetooth")
        for (const char* kind : {"gsm", "cdma"})
            if (settings.contains(QLatin1String(kind))) return QLatin1String(kind);
    return {};
}

// A copy of the stored profile that carries the dial's login, to be activated
// in its place and forgotten by NetworkManager when it goes down. secrets are
// the stored ones of the login setting, so a PIN kept there still applies.
std::optional<NmSettings> appliedCopy(NmSettings settings, const NmSettings& secrets, const QString& userName,
                                      const QString& password)
{
    const QString setting = loginSetting(settings);
    if (setting.isEmpty()) return std::nullopt;
    QVariantMap& connection = settings[QStringLiteral("connection")];
    connection.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    connection.insert(QStringLiteral("autoconnect"), false);
    connection.remove(QStringLiteral("timestamp"));
    QVariantMap& login = settings[setting];
    const QVariantMap stored = secrets.value(setting);
    if (setting == u"vpn") {
        if (!userName.isEmpty()) login.insert(QStringLiteral("user-name"), userName);
        NmStringMap vpnSecrets = qdbus_cast<NmStringMap>(stored.value(QStringLiteral("secrets")));
        if (!password.isEmpty()) {
            NmStringMap data = qdbus_cast<NmStringMap>(login.value(QStringLiteral("data")));
            data.insert(QStringLiteral("password-flags"), QStringLiteral("0"));
            login.insert(QStringLiteral("data"), QVariant::fromValue(data));
            vpnSecrets.insert(QStringLiteral("password"), password);
        }
        if (!vpnSecrets.isEmpty()) login.insert(QStringLiteral("secrets"), QVariant::fromValue(vpnSecrets));
    } else {
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (it.value().userType() == QMetaType::QString) login.insert(it.key(), it.value());
        if (!userName.isEmpty()) login.insert(QStringLiteral("username"), userName);
        if (!password.isEmpty()) {
            login.insert(QStringLiteral("password"), password);
            login.insert(QStringLiteral("password-flags"), 0u);
        }
    }
    return settings;
}

quint32 errorForRefusal(const QString& errorName)
{
    for (const RefusalCode& r : kRefusals)
        if (errorName == QLatin1String(r.errorName)) return r.code;
    return DialUpError::Unknown;
}

QDBusMessage propertyGet(const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, path, kPropertiesInterface, QStringLiteral("Get"));
    get << interface << name;
    return get;
}
} // namespace

NetworkManagerService::NetworkManagerService(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_agent(bus)
{
    NetworkManagerSecretAgent::registerTypes();
    m_bus.connect(kService, kManagerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onManagerPropertiesChanged(QString, QVariantMap, QStringList)));
    // Devices change state seldom; one match for all of them is cheap.
    m_bus.connect(kService, QString(), kDeviceInterface, QStringLiteral("StateChanged"), this,
                  SLOT(onDeviceStateChanged(uint, uint, uint, QDBusMessage)));
    auto* watcher = new QDBusServiceWatcher(
        kService, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &NetworkManagerService::onServiceRegistered);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &NetworkManagerService::onServiceUnregistered);
    requestActiveList();
}

NetworkManagerService::~NetworkManagerService()
{
    for (const Active& a : m_active)
        if (!a.path.isEmpty()) subscribe(a.path, false);
    for (const QString& path : std::as_const(m_fetching))
        subscribe(path, false);
    m_bus.disconnect(kService, kManagerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(onManagerPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.disconnect(kService, QString(), kDeviceInterface, QStringLiteral("StateChanged"), this,
                     SLOT(onDeviceStateChanged(uint, uint, uint, QDBusMessage)));
}

bool NetworkManagerService::answers(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService).value()) return false;
    const QDBusMessage reply =
        bus.call(propertyGet(kManagerPath, kManagerInterface, QStringLiteral("Version")), QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// ---- phone book

bool NetworkManagerService::loadProfiles()
{
    const QDBusReply<QList<QDBusObjectPath>> paths =
        m_bus.call(QDBusMessage::createMethodCall(kService, kSettingsPath, kSettingsInterface,
                                                  QStringLiteral("ListConnections")),
                   QDBus::Block, kCallTimeout);
    if (!paths.isValid()) return false;
    std::vector<Profile> profiles;
    for (const QDBusObjectPath& path : paths.value()) {
        const QDBusReply<NmSettings> settings =
            m_bus.call(QDBusMessage::createMethodCall(kService, path.path(), kProfileInterface,
                                                      QStringLiteral("GetSettings")),
                       QDBus::Block, kCallTimeout);
        // A profile deleted since the listing is simply left out, and so is the
        // copy a dial of ours brought up in a profile's place.
        if (m_copies.contains(path.path())) continue;
        if (!settings.isValid() || !isDialUpProfile(settings.value())) continue;
        profiles.push_back(
            {path.path(),
             settings.value().value(QStringLiteral("connection")).value(QStringLiteral("id")).toString()});
        if (int(profiles.size()) == MaxListed) break;
    }
    m_profiles = std::move(profiles);
    m_profilesLoaded = true;
    return true;
}

const NetworkManagerService::Profile* NetworkManagerService::findProfile(const QString& name) const
{
    for (const Profile& p : m_profiles)
        if (p.name == name) return &p;
    return nullptr;
}

bool NetworkManagerService::isProfile(const QString& path) const
{
    return std::any_of(m_profiles.begin(), m_profiles.end(),
                       [&](const Profile& p) { return p.path == path; });
}

std::optional<QStringList> NetworkManagerService::entries()
{
    if (!loadProfiles()) return std::nullopt;
    QStringList names;
    for (const Profile& p : m_profiles)
        names << p.name;
    return names;
}

// ---- the poll: kept state only

std::vector<DialUpService::Connection> NetworkManagerService::connections()
{
    std::vector<Connection> listed;
    for (const Active& a : m_active) {
        if (a.phase == Phase::Gone) continue;
        listed.push_back({a.handle, a.name});
        if (int(listed.size()) == MaxListed) break;
    }
    return listed;
}

std::optional<DialUpService::Status> NetworkManagerService::status(Handle handle)
{
    const Active* a = find(handle);
    if (!a || a->phase == Phase::Gone) return std::nullopt;
    return Status{a->phase == Phase::Connected, a->error};
}

QString NetworkManagerService::errorText(quint32 code) const
{
    return DialUpError::text(code);
}

// ---- dialling and hanging up

void NetworkManagerService::dial(const QString& entryName, const QString& userName, const QString& password)
{
    if (!m_profilesLoaded || !findProfile(entryName)) loadProfiles();
    const Profile* profile = findProfile(entryName);
    if (!profile) return;
    const QString profilePath = profile->path;
    const QString name = profile->name;
    for (const Active& a : m_active)
        if (a.profilePath == profilePath && a.phase != Phase::Gone) return;

    if (!userName.isEmpty() || !password.isEmpty()) {
        if (activateCopy(profilePath, name, userName, password)) return;
        // No copy to be had: the login reaches NetworkManager through the agent,
        // which gives only secrets, so a user name stored in the profile wins.
        m_agent.offer(profilePath, userName, password);
    }
    activateStored(profilePath, name);
}

bool NetworkManagerService::activateCopy(const QString& profilePath, const QString& name,
                                         const QString& userName, const QString& password)
{
    const QDBusReply<NmSettings> settings =
        m_bus.call(QDBusMessage::createMethodCall(kService, profilePath, kProfileInterface,
                                                  QStringLiteral("GetSettings")),
                   QDBus::Block, kCallTimeout);
    if (!settings.isValid()) return false;
    NmSettings secrets;
    if (const QString setting = loginSetting(settings.value()); !setting.isEmpty()) {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, profilePath, kProfileInterface,
                                                          QStringLiteral("GetSecrets"));
        get << setting;
        // Secrets NetworkManager will not show us stay out; the copy asks for them then.
        const QDBusReply<NmSettings> reply = m_bus.call(get, QDBus::Block, kCallTimeout);
        if (reply.isValid()) secrets = reply.value();
    }
    const std::optional<NmSettings> copy = appliedCopy(settings.value(), secrets, userName, password);
    if (!copy) return false;

    // A volatile copy: the stored profile stays as it is, and NetworkManager
    // drops the copy, login and all, when the connection goes down.
    QDBusMessage activate = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                           QStringLiteral("AddAndActivateConnection2"));
    activate << QVariant::fromValue(*copy) << QVariant::fromValue(QDBusObjectPath("/"))
             << QVariant::fromValue(QDBusObjectPath("/"))
             << QVariantMap{{QStringLiteral("persist"), QStringLiteral("volatile")}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(activate, kCallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, profilePath, name, userName, password] {
                watcher->deleteLater();
                const QDBusPendingReply<QDBusObjectPath, QDBusObjectPath, QVariantMap> reply = *watcher;
                if (reply.isError()) {
                    // A NetworkManager older than 1.16 knows no such call, and a
                    // user who may activate connections need not be allowed to
                    // add one: the stored profile with the agent still serves.
                    const QString error = reply.error().name();
                    if (reply.error().type() == QDBusError::UnknownMethod ||
                        reply.error().type() == QDBusError::AccessDenied ||
                        error.endsWith(u".PermissionDenied")) {
                        m_agent.offer(profilePath, userName, password);
                        activateStored(profilePath, name);
                    } else {
                        activationRefused(profilePath, name, error);
                    }
                    return;
                }
                const QString copyPath = reply.argumentAt<0>().path();
                m_copies.insert(copyPath, profilePath);
                // The connection may have been listed before this answer came.
                for (Active& a : m_active)
                    if (a.profilePath == copyPath) a.profilePath = profilePath;
            });
    return true;
}

void NetworkManagerService::activateStored(const QString& profilePath, const QString& name)
{
    QDBusMessage activate = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                           QStringLiteral("ActivateConnection"));
    activate << QVariant::fromValue(QDBusObjectPath(profilePath)) << QVariant::fromValue(QDBusObjectPath("/"))
             << QVariant::fromValue(QDBusObjectPath("/"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(activate, kCallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, profilePath, name] {
        watcher->deleteLater();
        // Success needs nothing here: the new active connection arrives with the
        // manager's signal.
        if (watcher->isError()) activationRefused(profilePath, name, watcher->error().name());
    });
}

void NetworkManagerService::activationRefused(const QString& profilePath, const QString& name,
                                              const QString& errorName)
{
    // Listed as a failed attempt, so the monitor reports it as it would any other.
    Active refused;
    refused.profilePath = profilePath;
    refused.name = name;
    refused.handle = m_nextHandle++;
    refused.phase = Phase::Failed;
    refused.error = errorForRefusal(errorName);
    m_active.push_back(refused);
    endSecrets(profilePath);
}

void NetworkManagerService::hangUp(Handle handle)
{
    Active* a = find(handle);
    if (!a || a->phase == Phase::Gone) return;
    if (a->phase == Phase::Dialling) endSecrets(a->profilePath);
    if (a->path.isEmpty()) {
        // NetworkManager has long let go of it: only our record is left.
        m_active.erase(m_active.begin() + (a - m_active.data()));
        return;
    }
    // No wait for the answer; the connection is no longer listed from now on.
    QDBusMessage deactivate = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                             QStringLiteral("DeactivateConnection"));
    deactivate << QVariant::fromValue(QDBusObjectPath(a->path));
    m_bus.send(deactivate);
    a->phase = Phase::Gone;
}

void NetworkManagerService::endSecrets(const QString& profilePath)
{
    if (!profilePath.isEmpty() && m_agent.offeredProfile() == profilePath) m_agent.withdraw();
}

// ---- keeping the state from NetworkManager's signals

void NetworkManagerService::requestActiveList()
{
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(propertyGet(kManagerPath, kManagerInterface, QStringLiteral("ActiveConnections"))),
        this);
    // A list from the manager's signal that arrives first is at least as new:
    // Qt may send this call after a later one of ours, so the answer can be older.
    const quint64 signalsBefore = m_listSignals;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, signalsBefore] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError() || m_listSignals != signalsBefore) return;
        applyActiveList(qdbus_cast<QList<QDBusObjectPath>>(reply.value().variant()));
    });
}

void NetworkManagerService::onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                       const QStringList& invalidated)
{
    if (interface != kManagerInterface) return;
    const auto list = changed.constFind(QStringLiteral("ActiveConnections"));
    if (list != changed.cend()) {
        ++m_listSignals;
        applyActiveList(qdbus_cast<QList<QDBusObjectPath>>(*list));
    } else if (invalidated.contains(QStringLiteral("ActiveConnections"))) {
        requestActiveList();
    }
}

void NetworkManagerService::applyActiveList(const QList<QDBusObjectPath>& paths)
{
    m_listedByManager.clear();
    for (const QDBusObjectPath& p : paths)
        m_listedByManager.insert(p.path());

    for (auto it = m_active.begin(); it != m_active.end();) {
        if (it->path.isEmpty() || m_listedByManager.contains(it->path)) {
            ++it;
            continue;
        }
        subscribe(it->path, false);
        if (it->phase == Phase::Failed) {
            // Stays listed with its error until the program hangs it up.
            it->path.clear();
            ++it;
            continue;
        }
        if (it->phase == Phase::Dialling) endSecrets(it->profilePath);
        it = m_active.erase(it);
    }
    m_foreign.intersect(m_listedByManager);

    for (const QString& path : std::as_const(m_listedByManager)) {
        if (findByPath(path) || m_foreign.contains(path) || m_fetching.contains(path)) continue;
        // Signals first, then the properties: no change between the two is missed.
        subscribe(path, true);
        m_fetching.insert(path);
        QDBusMessage getAll =
            QDBusMessage::createMethodCall(kService, path, kPropertiesInterface, QStringLiteral("GetAll"));
        getAll << kActiveInterface;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
            watcher->deleteLater();
            m_fetching.remove(path);
            const std::optional<uint> reason =
                m_earlyReasons.contains(path) ? std::optional<uint>(m_earlyReasons.take(path)) : std::nullopt;
            const QDBusPendingReply<QVariantMap> reply = *watcher;
            if (reply.isError() || !m_listedByManager.contains(path)) {
                subscribe(path, false);
                return;
            }
            track(path, reply.value(), reason);
        });
    }
}

void NetworkManagerService::track(const QString& path, const QVariantMap& properties,
                                  std::optional<uint> reason)
{
    const QString type = properties.value(QStringLiteral("Type")).toString();
    // A copy that a dial of ours brought up stands for its stored profile.
    const QString connection = properties.value(QStringLiteral("Connection")).value<QDBusObjectPath>().path();
    const QString profilePath = m_copies.value(connection, connection);
    bool dialUp = kDialUpKinds.contains(type);
    if (type == u"bluetooth") {
        if (!m_profilesLoaded) loadProfiles();
        dialUp = isProfile(profilePath);
    }
    if (!dialUp) {
        subscribe(path, false);
        m_foreign.insert(path);
        return;
    }
    Active active;
    active.path = path;
    active.profilePath = profilePath;
    active.name = properties.value(QStringLiteral("Id")).toString();
    active.devices = pathList(properties.value(QStringLiteral("Devices")));
    active.handle = m_nextHandle++;
    m_active.push_back(active);
    applyState(m_active.back(), properties.value(QStringLiteral("State")).toUInt(), reason);
}

void NetworkManagerService::onActivePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                      const QStringList&, const QDBusMessage& message)
{
    if (interface != kActiveInterface) return;
    Active* a = findByPath(message.path());
    if (!a) return;
    const auto devices = changed.constFind(QStringLiteral("Devices"));
    if (devices != changed.cend()) a->devices = pathList(*devices);
    const auto state = changed.constFind(QStringLiteral("State"));
    if (state != changed.cend()) applyState(*a, state->toUInt(), std::nullopt);
}

void NetworkManagerService::onDeviceStateChanged(uint state, uint, uint reason, const QDBusMessage& message)
{
    if (state != kDeviceFailed) return;
    const std::optional<quint32> error = errorForDeviceReason(reason);
    if (!error) return;
    for (Active& a : m_active) {
        if (!a.devices.contains(message.path())) continue;
        if (a.phase == Phase::Dialling) {
            a.deviceError = error;
        } else if (a.phase == Phase::Failed && a.genericError) {
            // The connection's signal came first and said less.
            a.error = *error;
            a.genericError = false;
        }
    }
}

void NetworkManagerService::onActiveStateChanged(uint state, uint reason, const QDBusMessage& message)
{
    if (Active* a = findByPath(message.path()))
        applyState(*a, state, reason);
    else if (m_fetching.contains(message.path()) && (state == kDeactivating || state == kDeactivated))
        // The properties on the way show the state but not why it was reached.
        m_earlyReasons.insert(message.path(), reason);
}

void NetworkManagerService::applyState(Active& active, uint state, std::optional<uint> reason)
{
    switch (state) {
    case kActivated:
        if (active.phase == Phase::Dialling) {
            active.phase = Phase::Connected;
            endSecrets(active.profilePath);
        }
        break;
    case kDeactivating:
    case kDeactivated:
        if (active.phase == Phase::Connected) {
            // A connection that was up has ended, whatever the reason.
            active.phase = Phase::Gone;
        } else if (active.phase == Phase::Dialling && reason) {
            // The property alone does not say why; the state signal does.
            if (*reason == kUserDisconnected)
                active.phase = Phase::Gone;
            else if (isGenericReason(*reason) && active.deviceError)
                fail(active, *active.deviceError);
            else
                fail(active, errorForReason(*reason), isGenericReason(*reason));
            endSecrets(active.profilePath);
        }
        break;
    default: // unknown or activating: still dialling
        break;
    }
}

void NetworkManagerService::fail(Active& active, quint32 error, bool generic)
{
    active.phase = Phase::Failed;
    active.error = error;
    active.genericError = generic;
}

NetworkManagerService::Active* NetworkManagerService::find(Handle handle)
{
    for (Active& a : m_active)
        if (a.handle == handle) return &a;
    return nullptr;
}

NetworkManagerService::Active* NetworkManagerService::findByPath(const QString& path)
{
    for (Active& a : m_active)
        if (!a.path.isEmpty() && a.path == path) return &a;
    return nullptr;
}

void NetworkManagerService::subscribe(const QString& path, bool on)
{
    if (on) {
        m_bus.connect(kService, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onActivePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        m_bus.connect(kService, path, kActiveInterface, QStringLiteral("StateChanged"), this,
                      SLOT(onActiveStateChanged(uint, uint, QDBusMessage)));
    } else {
        m_bus.disconnect(kService, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                         SLOT(onActivePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        m_bus.disconnect(kService, path, kActiveInterface, QStringLiteral("StateChanged"), this,
                         SLOT(onActiveStateChanged(uint, uint, QDBusMessage)));
    }
}

// ---- NetworkManager going away and coming back

void NetworkManagerService::onServiceUnregistered()
{
    for (auto it = m_active.begin(); it != m_active.end();) {
        if (!it->path.isEmpty()) subscribe(it->path, false);
        if (it->phase == Phase::Failed) {
            it->path.clear();
            ++it;
        } else {
            it = m_active.erase(it);
        }
    }
    for (const QString& path : std::as_const(m_fetching))
        subscribe(path, false);
    m_fetching.clear();
    m_earlyReasons.clear();
    m_foreign.clear();
    m_listedByManager.clear();
    m_profilesLoaded = false; // a new NetworkManager may give its profiles new paths
    m_agent.withdraw();
}

void NetworkManagerService::onServiceRegistered()
{
    requestActiveList();
}

// ---- the backend factory's entry points

namespace {

// Without DBUS_SYSTEM_BUS_ADDRESS libdbus connects to the well-known socket.
// Where there is none, nothing can answer, and asking would start the bus
// thread and wait for its failed connect before the main window shows.
bool systemBusMayBeThere()
{
    return qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS") ||
           QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")) ||
           QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

} // namespace

namespace NetworkManagerDialUp {
std::unique_ptr<DialUpService> create()
{
    // Without an answer now there is no phone book to list for this run.
    if (!systemBusMayBeThere() || !NetworkManagerService::answers()) return nullptr;
    return std::make_unique<NetworkManagerService>();
}
} // namespace NetworkManagerDialUp
