#include "dialup/NetworkManagerSecretAgent.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>

#include "dialup/NetworkManagerNames.h"

namespace {
using namespace networkmanager;
const QString kAgentIdentifier = QStringLiteral("de.taktomat.dialup");
const QString kErrorPrefix = QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.");

// NetworkManager believes the secrets it had are wrong: asking again with the
// same login would only repeat the failure.
constexpr uint kRequestNew = 0x2;
} // namespace

NetworkManagerSecretAgent::NetworkManagerSecretAgent(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    registerTypes();
}

NetworkManagerSecretAgent::~NetworkManagerSecretAgent()
{
    withdraw();
}

void NetworkManagerSecretAgent::registerTypes()
{
    qDBusRegisterMetaType<NmSettings>();
    qDBusRegisterMetaType<NmStringMap>();
}

void NetworkManagerSecretAgent::offer(const QString& profilePath, const QString& userName,
                                      const QString& password)
{
    m_profilePath = profilePath;
    m_userName = userName;
    m_password = password;
    if (m_registered) return;
    if (!m_bus.registerObject(kAgentPath, this, QDBusConnection::ExportAllSlots)) return;
    // Sent before the activation on the same connection, so NetworkManager knows
    // the agent by the time it asks for the secrets.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kAgentManagerPath, kAgentManagerInterface,
                                                       QStringLiteral("Register"));
    call << kAgentIdentifier;
    m_bus.send(call);
    m_registered = true;
}

void NetworkManagerSecretAgent::withdraw()
{
    m_profilePath.clear();
    m_userName.clear();
    m_password.clear();
    if (!m_registered) return;
    m_bus.send(QDBusMessage::createMethodCall(kService, kAgentManagerPath, kAgentManagerInterface,
                                              QStringLiteral("Unregister")));
    m_bus.unregisterObject(kAgentPath);
    m_registered = false;
}

NmSettings NetworkManagerSecretAgent::GetSecrets(const NmSettings&, const QDBusObjectPath& connectionPath,
                                                 const QString& settingName, const QStringList& hints,
                                                 uint flags, const QDBusMessage& message)
{
    if (!fromNetworkManager(message)) return {};
    if (m_profilePath.isEmpty() || connectionPath.path() != m_profilePath || (flags & kRequestNew)) {
        refuse(message, QStringLiteral("NoSecrets"), QStringLiteral("No secrets for this connection"));
        return {};
    }
    QVariantMap secrets;
    if (settingName == u"pppoe" || settingName == u"gsm" || settingName == u"cdma") {
        // NetworkManager takes the secrets from an answer; the user name goes
        // along for the kinds that keep it beside the password.
        if (!m_userName.isEmpty()) secrets.insert(QStringLiteral("username"), m_userName);
        if (!m_password.isEmpty()) secrets.insert(QStringLiteral("password"), m_password);
    } else if (settingName == u"vpn") {
        // A VPN plug-in names the secrets it wants in the hints; each of them
        // that is a password, and the usual "password", get the dial's one.
        NmStringMap vpnSecrets;
        if (!m_password.isEmpty()) {
            vpnSecrets.insert(QStringLiteral("password"), m_password);
            for (const QString& hint : hints)
                if (!hint.contains(u':') && hint.contains(QStringLiteral("password"), Qt::CaseInsensitive))
                    vpnSecrets.insert(hint, m_password);
        }
        if (!vpnSecrets.isEmpty()) secrets.insert(QStringLiteral("secrets"), QVariant::fromValue(vpnSecrets));
    }
    // Anything else (a WireGuard key, say) is not a dial-up login: left to the
    // desktop's own agent.
    if (secrets.isEmpty()) {
        refuse(message, QStringLiteral("NoSecrets"), QStringLiteral("No secrets for this setting"));
        return {};
    }
    return NmSettings{{settingName, secrets}};
}

void NetworkManagerSecretAgent::CancelGetSecrets(const QDBusObjectPath&, const QString&,
                                                 const QDBusMessage& message)
{
    // Every answer is given at once, so there is never a request to cancel.
    fromNetworkManager(message);
}

void NetworkManagerSecretAgent::SaveSecrets(const NmSettings&, const QDBusObjectPath&,
                                            const QDBusMessage& message)
{
    // The agent stores nothing: a login lives only in the program's own profile.
    fromNetworkManager(message);
}

void NetworkManagerSecretAgent::DeleteSecrets(const NmSettings&, const QDBusObjectPath&,
                                              const QDBusMessage& message)
{
    fromNetworkManager(message);
}

bool NetworkManagerSecretAgent::fromNetworkManager(const QDBusMessage& message)
{
    const QString owner = m_bus.interface()->serviceOwner(kService).value();
    if (!owner.isEmpty() && message.service() == owner) return true;
    refuse(message, QStringLiteral("PermissionDenied"),
           QStringLiteral("Only NetworkManager may ask this agent"));
    return false;
}

void NetworkManagerSecretAgent::refuse(const QDBusMessage& message, const QString& error, const QString& text)
{
    message.setDelayedReply(true);
    m_bus.send(message.createErrorReply(kErrorPrefix + error, text));
}
