#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include "e2e/X11Desktop.h"

namespace e2e {

// The real program, started in a program folder and runtime folder of its own
// on the test display, with its clock set to a known moment.
class RunningProgram
{
public:
    struct Setup
    {
        QString clockStart = QStringLiteral("1999-03-16T10:00:00");
        double clockSpeed = 1;
        // TAKTOMAT_DIALUP: no dial-up networking unless a test brings its own.
        QString dialUp = QStringLiteral("none");
        // Another copy of the program, such as an installed one.
        QString binary = QStringLiteral(TAKTOMAT_BINARY);
        // Set on top of the test's environment; an empty value removes the variable.
        QMap<QString, QString> environment = {};
    };

    RunningProgram(X11Desktop& desktop, const QByteArray& displayName, const Setup& setup);
    ~RunningProgram(); // ends the program if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Starts the binary and waits until its main window is on the screen; the
    // reason of a failure goes to why. Once the program has ended it may be
    // started again: same program folder, same runtime folder.
    bool start(QString* why);
    // Starts the binary without waiting for a window, for what comes before
    // the main window.
    bool launch(QString* why);
    // The main window when it is viewable now, else 0.
    XWindowId findMainWindow();
    // Waits for the main window of a launched program.
    bool waitForMainWindow(QString* why, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The program's viewable windows with this title that the window manager
    // manages: dialogs and message boxes, but not the tray icon, which lives
    // inside the tray and may carry the same title.
    std::vector<XWindowId> topLevelWindows(const QString& title);
    // Activates one of the program's windows and presses Return, as a user
    // answers a message box.
    bool pressReturn(XWindowId window);

    qint64 pid() const { return m_process.processId(); }
    XWindowId window() const { return m_window; }
    QRect geometry() const { return m_desktop.geometryOnRoot(m_window); }
    // Real time since the process was started.
    qint64 msSinceLaunch() const { return m_launched.elapsed(); }

    // A click at a point of the main window, as the user's mouse gives it
    // (button 1 left, 3 right).
    bool click(const QPoint& inWindow, int button = 1);
    // A left click at a point of one of the program's other windows.
    bool click(XWindowId window, const QPoint& inWindow);
    // The same click, sent while the caller goes on, so the program can be hit
    // while the click is still on its way; waitForClick() collects its result.
    bool clickWithoutWaiting(const QPoint& inWindow);
    bool waitForClick();

    QString folder() const { return m_home.path(); }
    bool exists(const QString& fileName) const;
    QByteArray read(const QString& fileName) const;

    // SIGTERM, then waits; true when the program ended by itself with code 0.
    bool terminate();
    // SIGKILL, as a crash: nothing of the program runs any more. True when the
    // process died by the signal.
    bool kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Waits until the program ends by itself; its exit code, or -1 when it
    // crashed or still runs after the timeout.
    int waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // What the program wrote to stdout and stderr.
    QString output() const;

    // Runs xdotool on the test display, for keys typed into the focused window.
    bool xdotool(const QStringList& args);

private:
    QStringList clickArguments(XWindowId window, const QPoint& inWindow, int button = 1);
    void startXdotool(QProcess& xdotool, const QStringList& args);
    static bool finishXdotool(QProcess& xdotool);

    X11Desktop& m_desktop;
    QByteArray m_displayName;
    Setup m_setup;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime; // mode 0700, a lock of its own
    QProcess m_process;
    QElapsedTimer m_launched;
    XWindowId m_window = 0;
    std::unique_ptr<QProcess> m_pendingClick;
};

} // namespace e2e
