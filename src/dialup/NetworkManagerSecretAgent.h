#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusMessage;

// NetworkManager's nested settings maps (setting name -> key -> value) and the
// string dictionary a VPN setting keeps its secrets in.
using NmSettings = QMap<QString, QVariantMap>;
using NmStringMap = QMap<QString, QString>;
Q_DECLARE_METATYPE(NmSettings)
Q_DECLARE_METATYPE(NmStringMap)

// A secret agent of the program's own that hands NetworkManager the user name
// and password of one dial, for that activation only. It is registered with
// NetworkManager while a dial with a login is under way and withdrawn when the
// attempt is over; nothing is ever saved, and only NetworkManager itself may ask.
class NetworkManagerSecretAgent : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.SecretAgent")

public:
    explicit NetworkManagerSecretAgent(const QDBusConnection& bus, QObject* parent = nullptr);
    ~NetworkManagerSecretAgent() override;

    // Offers the login for the profile at profilePath and registers the agent;
    // a second offer replaces the first.
    void offer(const QString& profilePath, const QString& userName, const QString& password);
    // Forgets the login and unregisters the agent; nothing happens when none is offered.
    void withdraw();
    // The profile whose login is on offer; empty when none is.
    QString offeredProfile() const { return m_profilePath; }

    static void registerTypes();

public slots:
    // The agent's D-Bus interface, called by NetworkManager.
    NmSettings GetSecrets(const NmSettings& connection, const QDBusObjectPath& connectionPath,
                          const QString& settingName, const QStringList& hints, uint flags,
                          const QDBusMessage& message);
    void CancelGetSecrets(const QDBusObjectPath& connectionPath, const QString& settingName,
                          const QDBusMessage& message);
    void SaveSecrets(const NmSettings& connection, const QDBusObjectPath& connectionPath,
                     const QDBusMessage& message);
    void DeleteSecrets(const NmSettings& connection, const QDBusObjectPath& connectionPath,
                       const QDBusMessage& message);

private:
    // True when the caller is NetworkManager; otherwise sends the refusal.
    bool fromNetworkManager(const QDBusMessage& message);
    void refuse(const QDBusMessage& message, const QString& error, const QString& text);

    QDBusConnection m_bus;
    bool m_registered = false;
    QString m_profilePath;
    QString m_userName;
    QString m_password;
};
