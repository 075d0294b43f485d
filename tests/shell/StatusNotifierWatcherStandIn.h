/*
 * Runs python3-dbusmock as a child process on the bus the caller names and judges it by what that
 * bus shows, not by the process alone. start() succeeds only once the service name is registered.
 * stop(), which the destructor also calls, waits for the name to go again, so a later start cannot
 * take the old owner for the new one.
 */
#pragma once

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QString>

#include "support/Polling.h"
#include "support/PrivateBus.h"

// The desktop's StatusNotifierWatcher as python3-dbusmock plays it with the
// template beside this file, on the session bus at the given address.
class StatusNotifierWatcherStandIn
{
public:
    static inline const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");

    explicit StatusNotifierWatcherStandIn(QByteArray address) : m_address(std::move(address)) {}
    ~StatusNotifierWatcherStandIn() { stop(); }

    // host: whether a host shows the items.
    bool start(QString* why, bool host = true)
    {
        m_mock = std::make_unique<QProcess>();
        PrivateBus::dieWithParent(*m_mock);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The mock is told to use the session bus, so this variable is what steers it to the given
        // address.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(m_address));
        m_mock->setProcessEnvironment(env);
        m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_mock->setStandardOutputFile(QProcess::nullDevice());
        m_mock->start(QStringLiteral("/usr/bin/python3"),
                      {"-m", "dbusmock", "--session", "-t",
                       QStringLiteral(TAKTOMAT_SOURCE_DIR "/tests/shell/status_notifier_watcher.py"), "-p",
                       host ? QStringLiteral("{}") : QStringLiteral("{\"host\": false}")});
        if (!m_mock->waitForStarted(10000)) {
            *why = QStringLiteral("the watcher did not start");
            return false;
        }
        QDBusConnection bus = connection();
        // A running process is not enough: python still has to load the template and claim the
        // name.
        if (!eventually([&] { return bus.interface()->isServiceRegistered(kService).value(); }, 20s)) {
            *why = QStringLiteral("the watcher did not take its name");
            // The process stays in m_mock here and is ended by stop() or the destructor.
            return false;
        }
        return true;
    }

    void stop()
    {
        if (!PrivateBus::end(m_mock)) return;
        QDBusConnection bus = connection();
        (void)eventually([&] { return !bus.interface()->isServiceRegistered(kService).value(); }, 5s);
    }

    // The test's own connection, as the desktop's host has one.
    QDBusConnection connection() const
    {
        // Qt keeps connections by name, so repeated calls give back the same one.
        return QDBusConnection::connectToBus(QString::fromLatin1(m_address), QStringLiteral("host"));
    }

private:
    QByteArray m_address;
    std::unique_ptr<QProcess> m_mock;
};
