#pragma once

#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

// An X server of the test's own (Xvfb on a free display), with openbox and, when
// asked, a system tray. Tests that move focus or the pointer run here rather than
// on the shared test display, where tests running in parallel would fight over
// the active window.
class PrivateXServer
{
public:
    ~PrivateXServer() { stop(); }

    // The reason when the tools are missing; empty when they are all there.
    static QString missingTools(bool tray)
    {
        for (const char* tool : {"Xvfb", "openbox", "touch", tray ? "trayer" : "touch"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        return {};
    }

    // Starts the server and the window manager and waits (bounded) until the
    // window manager runs. False with a reason when nothing came up. Now and then
    // a window manager started under heavy load never takes over; a fresh server
    // then does.
    bool start(bool tray, QString* error)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (startOnce(tray, error)) return true;
            stop();
        }
        return false;
    }

    void stop()
    {
        for (QProcess* p : {m_tray.get(), m_windowManager.get(), m_server.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        m_tray.reset();
        m_windowManager.reset();
        m_server.reset();
    }

    QByteArray display() const { return m_display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        return env;
    }

private:
    bool startOnce(bool tray, QString* error)
    {
        m_server = std::make_unique<QProcess>();
        m_server->start(QStringLiteral("Xvfb"),
                        {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!m_server->waitForStarted(10000)) return fail(error, QStringLiteral("Xvfb did not start"));
        for (int i = 0; i < 100 && !m_server->canReadLine(); ++i)
            m_server->waitForReadyRead(100);
        const QByteArray number = m_server->readLine().trimmed();
        if (number.isEmpty())
            return fail(error, QStringLiteral("Xvfb named no display: ") +
                                   QString::fromLocal8Bit(m_server->readAllStandardError()));
        m_display = ':' + number;

        // openbox claims the screen before it handles requests: a window mapped
        // in between is never managed. Its start-up command runs once it does.
        QTemporaryDir marks;
        const QString ready = marks.filePath(QStringLiteral("ready"));
        m_windowManager = startClient(QStringLiteral("openbox"), {"--startup", "touch " + ready});
        // Bounded by time, not by tries: on a loaded machine each try is slow.
        QElapsedTimer waited;
        waited.start();
        bool managed = false;
        while (!managed && waited.elapsed() < 10000) {
            managed = QFile::exists(ready);
            if (!managed) QThread::msleep(20);
        }
        if (!managed)
            return fail(error, QStringLiteral("openbox did not take over ") + QString::fromLatin1(m_display));
        if (tray)
            m_tray =
                startClient(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype",
                                                       "pixel", "--width", "200", "--height", "24"});
        return true;
    }

    std::unique_ptr<QProcess> startClient(const QString& program, const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(program, args);
        p->waitForStarted(10000);
        return p;
    }

    static bool fail(QString* error, const QString& reason)
    {
        if (error) *error = reason;
        return false;
    }

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_tray;
    QByteArray m_display;
};
