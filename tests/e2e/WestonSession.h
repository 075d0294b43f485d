#pragma once

#include <sys/prctl.h>
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "support/Polling.h"

namespace e2e {

// A Wayland session of the test's own: weston on its headless back end, with
// the CPU renderer so that its screen can be photographed, and with XWayland,
// which weston starts when the first X client connects. Runtime folder and
// sockets are private; weston is ended by its process id and takes XWayland
// with it. Without a seat nothing is ever focused.
class WestonSession
{
public:
    ~WestonSession() { stop(); }

    static QString missingTools()
    {
        for (const char* tool : {"weston", "Xwayland", "weston-screenshooter"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        return {};
    }

    bool start(QString* why)
    {
        if (!m_runtime.isValid()) return fail(why, QStringLiteral("no temporary folder"));
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_log = m_runtime.filePath(QStringLiteral("weston.log"));
        m_weston = std::make_unique<QProcess>();
        m_weston->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        m_weston->setProcessEnvironment(env);
        m_weston->setStandardOutputFile(QProcess::nullDevice());
        m_weston->setStandardErrorFile(QProcess::nullDevice());
        m_weston->start(QStringLiteral("weston"),
                        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                         // the screenshooter is a debugging aid to weston
                         QStringLiteral("--debug"), QStringLiteral("--xwayland"),
                         QStringLiteral("--idle-time=0"), QStringLiteral("--socket=wayland-test"),
                         QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                         QStringLiteral("--log=") + m_log});
        if (!m_weston->waitForStarted(10000)) return fail(why, QStringLiteral("weston did not start"));
        // weston names the X display it listens on in its log.
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        if (!eventually(
                [&] {
                    QFile f(m_log);
                    if (!f.open(QIODevice::ReadOnly)) return false;
                    const QRegularExpressionMatch m = listening.match(QString::fromUtf8(f.readAll()));
                    if (m.hasMatch()) m_xDisplay = m.captured(1).toLatin1();
                    return m.hasMatch() || m_weston->state() == QProcess::NotRunning;
                },
                20s) ||
            m_xDisplay.isEmpty())
            return fail(why, QStringLiteral("weston gave no X display; its log: ") + log());
        return true;
    }

    void stop()
    {
        if (m_weston && m_weston->state() != QProcess::NotRunning) {
            m_weston->terminate();
            if (!m_weston->waitForFinished(5000)) m_weston->kill();
            m_weston->waitForFinished(5000);
        }
        m_weston.reset();
    }

    // An absolute WAYLAND_DISPLAY, so clients need not share the runtime folder.
    QString waylandDisplay() const { return m_runtime.filePath(QStringLiteral("wayland-test")); }
    QByteArray xDisplay() const { return m_xDisplay; }

    // What the compositor shows on its screen now.
    QImage screenshot()
    {
        QTemporaryDir dir;
        QProcess shooter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(dir.path());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(10000)) return {};
        const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.first()));
    }

    QString log() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    static bool fail(QString* why, const QString& reason)
    {
        *why = reason;
        return false;
    }

    QTemporaryDir m_runtime;
    QString m_log;
    QByteArray m_xDisplay;
    std::unique_ptr<QProcess> m_weston;
};

} // namespace e2e
