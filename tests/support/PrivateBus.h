#pragma once

#include <sys/prctl.h>
#include <csignal>
#include <memory>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A system or session bus of the test's own: dbus-daemon with a configuration written for
// it, listening in a temporary folder, ended by its process id. A child that
// outlives a crashed test would hold nothing but that folder, and the kernel
// ends it with the test (parent-death signal).
class PrivateBus
{
public:
    enum class Kind
    {
        System,
        Session
    };
    explicit PrivateBus(Kind kind) : m_kind(kind) {}
    ~PrivateBus() { stop(); }

    // The reason when the tools are missing; empty when they are there.
    static QString missingTools()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon is not installed");
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")) ||
            QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", "import dbusmock"}) != 0)
            return QStringLiteral("python3-dbusmock is not installed");
        return {};
    }

    // Starts the daemon and puts its address into DBUS_SYSTEM_BUS_ADDRESS or
    // DBUS_SESSION_BUS_ADDRESS, before anything in the process has opened that bus.
    bool start(QString* error)
    {
        if (!m_dir.isValid()) return fail(error, QStringLiteral("no temporary folder"));
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write the bus configuration"));
        file.write(
            QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>%2</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)")
                .arg(m_dir.filePath(QStringLiteral("socket")),
                     m_kind == Kind::System ? QStringLiteral("system") : QStringLiteral("session"))
                .toUtf8());
        file.close();

        m_daemon = std::make_unique<QProcess>();
        dieWithParent(*m_daemon);
        m_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--config-file=") + config, "--nofork", "--print-address=1"});
        if (!m_daemon->waitForStarted(10000)) return fail(error, QStringLiteral("dbus-daemon did not start"));
        const QDeadlineTimer deadline(10000);
        while (!m_daemon->canReadLine() && !deadline.hasExpired())
            m_daemon->waitForReadyRead(100);
        m_address = m_daemon->readLine().trimmed();
        if (m_address.isEmpty())
            return fail(error, QStringLiteral("dbus-daemon gave no address: ") +
                                   QString::fromLocal8Bit(m_daemon->readAllStandardError()));
        qputenv(m_kind == Kind::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS", m_address);
        return true;
    }

    void stop() { end(m_daemon); }

    QByteArray address() const { return m_address; }

    static void dieWithParent(QProcess& process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    // Ends a helper of the test by its process id; true when it was running.
    static bool end(std::unique_ptr<QProcess>& process)
    {
        const bool running = process && process->state() != QProcess::NotRunning;
        if (running) {
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished(5000);
        }
        process.reset();
        return running;
    }

private:
    static bool fail(QString* error, const QString& reason)
    {
        if (error) *error = reason;
        return false;
    }

    Kind m_kind;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    QByteArray m_address;
};
