#pragma once

#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "dialup/DialUpService.h"
#include "dialup/NetworkManagerSecretAgent.h"

class QDBusMessage;
class QDBusObjectPath;

// Dial-up networking through NetworkManager on the system bus. The phone book is
// the saved profiles of the dial-up kinds (mobile broadband, PPPoE, Bluetooth
// dial-up, VPN, WireGuard) in NetworkManager's order; the connections are the
// active connections of those kinds. What a poll needs is kept from
// NetworkManager's signals, so connections() and status() never touch the bus.
class NetworkManagerService : public QObject, public DialUpService
{
    Q_OBJECT

public:
    explicit NetworkManagerService(const QDBusConnection& bus = QDBusConnection::systemBus(),
                                   QObject* parent = nullptr);
    ~NetworkManagerService() override;

    std::optional<QStringList> entries() override;
    std::vector<Connection> connections() override;
    std::optional<Status> status(Handle handle) override;
    void dial(const QString& entryName, const QString& userName, const QString& password) override;
    void hangUp(Handle handle) override;
    QString errorText(quint32 code) const override;

    // True when NetworkManager answers on the bus right now.
    static bool answers(const QDBusConnection& bus = QDBusConnection::systemBus());

private slots:
    void onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);
    void onActivePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated, const QDBusMessage& message);
    void onActiveStateChanged(uint state, uint reason, const QDBusMessage& message);
    void onDeviceStateChanged(uint state, uint oldState, uint reason, const QDBusMessage& message);
    void onServiceRegistered();
    void onServiceUnregistered();

private:
    struct Profile
    {
        QString path;
        QString name;
    };
    enum class Phase
    {
        Dialling,
        Connected,
        Failed, // the attempt failed; listed with its error until hung up
        Gone    // ended or hung up; kept only while NetworkManager still lists it
    };
    struct Active
    {
        QString path; // empty for an activation NetworkManager refused
        QString profilePath;
        QString name;
        Handle handle = 0;
        Phase phase = Phase::Dialling;
        quint32 error = 0;
        bool genericError = false;          // the error may still be told more exactly
        QStringList devices;                // the devices the connection runs on
        std::optional<quint32> deviceError; // what a failed device said, if it did
    };

    bool loadProfiles();
    const Profile* findProfile(const QString& name) const;
    bool isProfile(const QString& path) const;

    void requestActiveList();
    void applyActiveList(const QList<QDBusObjectPath>& paths);
    void track(const QString& path, const QVariantMap& properties, std::optional<uint> reason);
    void applyState(Active& active, uint state, std::optional<uint> reason);
    void fail(Active& active, quint32 error, bool generic = false);
    Active* find(Handle handle);
    Active* findByPath(const QString& path);
    void subscribe(const QString& path, bool on);
    // Activates a copy of the profile that carries the login; false when the
    // profile cannot be copied, so the stored one is to be activated instead.
    bool activateCopy(const QString& profilePath, const QString& name, const QString& userName,
                      const QString& password);
    void activateStored(const QString& profilePath, const QString& name);
    void endSecrets(const QString& profilePath);
    void activationRefused(const QString& profilePath, const QString& name, const QString& errorName);

    QDBusConnection m_bus;
    NetworkManagerSecretAgent m_agent;
    std::vector<Profile> m_profiles;
    bool m_profilesLoaded = false;
    std::vector<Active> m_active;        // in the order NetworkManager listed them
    QSet<QString> m_listedByManager;     // the manager's latest list of active connections
    QSet<QString> m_foreign;             // active connections of other kinds
    QSet<QString> m_fetching;            // active connections whose properties are on the way
    QHash<QString, QString> m_copies;    // the copies our dials activated -> their stored profile
    QHash<QString, uint> m_earlyReasons; // why one of those ended, told before its properties came
    quint64 m_listSignals = 0;           // manager signals with a new list, to spot an outdated answer
    Handle m_nextHandle = 1;
};
