/*
 * Runs the program under test as a child process, finds its X windows by process id and title, and
 * sends input through separate xdotool processes. start() is launch() followed by
 * waitForMainWindow(), and the window id found there is what geometry and clicks on the main
 * window work from, so a launch has to come first. Both temporary folders belong to the object
 * rather than to one run, so settings and collected output carry over to a later start. Waits have
 * timeouts, and running out of time is reported as false or -1.
 */
#include "RunningProgram.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "support/Polling.h"

namespace e2e {

namespace {
const char* const kOutputFile = "program-output.txt";
} // namespace

RunningProgram::RunningProgram(X11Desktop& desktop, const QByteArray& displayName, const Setup& setup)
    : m_desktop(desktop), m_displayName(displayName), m_setup(setup)
{
}

RunningProgram::~RunningProgram()
{
    // This body runs before the members are destroyed, so the program is ended before
    // QTemporaryDir removes the folders it works in.
    if (!isRunning()) return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RunningProgram::start(QString* why)
{
    return launch(why) && waitForMainWindow(why);
}

bool RunningProgram::launch(QString* why)
{
    if (isRunning()) {
        *why = QStringLiteral("the program runs already");
        return false;
    }
    // An id from an earlier run must not answer for the new process; with 0, findMainWindow()
    // searches by the new pid.
    m_window = 0;
    if (!m_home.isValid() || !m_runtime.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests look for X windows, so Qt has to use its X11 platform plugin whatever the desktop
    // would suggest.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_displayName));
    env.insert(QStringLiteral("TAKTOMAT_HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("TAKTOMAT_CLOCK_START"), m_setup.clockStart);
    env.insert(QStringLiteral("TAKTOMAT_CLOCK_SPEED"), QString::number(m_setup.clockSpeed));
    env.insert(QStringLiteral("TAKTOMAT_DIALUP"), m_setup.dialUp);
    // English weekday names, so the log line's opening part reads "Tu.".
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A session bus that does not answer: the developer's own bus would hand the
    // program their keyring and their desktop's tray, and without any address
    // libdbus would start a bus for the display that outlives the test. The tray
    // icon uses XEmbed as on CI; a test may still give a bus of its own.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + m_runtime.path() + QStringLiteral("/no-session-bus"));
    // Comes last so that a test's own values win over the ones above, such as the address of a
    // private session bus.
    for (auto it = m_setup.environment.cbegin(); it != m_setup.environment.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    m_process.setProcessEnvironment(env);
    // Output to a file: nobody reads a pipe while the test polls.
    const QString output = QDir(m_runtime.path()).filePath(QLatin1String(kOutputFile));
    // Appended, so a later start in the same folder keeps what the earlier ones said.
    m_process.setStandardOutputFile(output, QIODevice::Append);
    // With both streams on one file, append mode puts each write at the end; with offsets of their
    // own they would overwrite each other.
    m_process.setStandardErrorFile(output, QIODevice::Append);
    // Started before the process, so msSinceLaunch() includes the time the system needs to start
    // it.
    m_launched.start();
    m_process.start(m_setup.binary, {});
    if (!m_process.waitForStarted(10000)) {
        *why = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

// The stored id is kept while its window is viewable; otherwise a new search replaces it, so a
// call may change what window() and geometry() refer to.
XWindowId RunningProgram::findMainWindow()
{
    // The main window gets a new X window when its stay-on-top style changes
    // around a modal window.
    if (!m_window || !m_desktop.isViewable(m_window))
        m_window = m_desktop.findWindow(m_process.processId(), QStringLiteral("Taktomat"));
    return m_window;
}

bool RunningProgram::waitForMainWindow(QString* why, std::chrono::milliseconds timeout)
{
    // Taken before the wait, because processId() is 0 once the process has ended and the message
    // would lose the pid.
    const qint64 pid = m_process.processId();
    // The wait also stops when the program has ended, so an early exit need not use up the
    // timeout. m_window then tells the two outcomes apart.
    if (!eventually([&] { return findMainWindow() != 0 || !isRunning(); }, timeout) || !m_window) {
        *why = QStringLiteral("no window \"Taktomat\" of pid %1 became viewable; output: %2")
                   .arg(pid)
                   .arg(this->output());
        return false;
    }
    return true;
}

// Starting from the window manager's list leaves out windows it does not manage; the result keeps
// the order of that list.
std::vector<XWindowId> RunningProgram::topLevelWindows(const QString& title)
{
    const qint64 pid = m_process.processId();
    std::vector<XWindowId> found;
    for (const XWindowId w : m_desktop.stacking()) {
        if (m_desktop.pidOf(w) == pid && m_desktop.title(w) == title && m_desktop.isViewable(w))
            found.push_back(w);
    }
    return found;
}

bool RunningProgram::pressReturn(XWindowId window)
{
    m_desktop.requestActivation(window);
    // The key press names no window and goes to whichever has the focus, so Return must wait until
    // the activation has taken effect.
    if (!eventually([&] { return m_desktop.activeWindow() == window; }, 5s)) return false;
    return xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

bool RunningProgram::click(const QPoint& inWindow, int button)
{
    // The id may belong to a window that has since been replaced, so it is looked up again before
    // its position is used.
    findMainWindow();
    return xdotool(clickArguments(m_window, inWindow, button));
}

bool RunningProgram::click(XWindowId window, const QPoint& inWindow)
{
    return xdotool(clickArguments(window, inWindow));
}

bool RunningProgram::clickWithoutWaiting(const QPoint& inWindow)
{
    // One click can be pending at a time; waitForClick() has to collect it before the next one is
    // sent.
    if (m_pendingClick) return false;
    m_pendingClick = std::make_unique<QProcess>();
    startXdotool(*m_pendingClick, clickArguments(m_window, inWindow));
    // True means that xdotool is running, not that the click has arrived.
    return m_pendingClick->waitForStarted(10000);
}

bool RunningProgram::waitForClick()
{
    if (!m_pendingClick) return false;
    const bool ok = finishXdotool(*m_pendingClick);
    m_pendingClick.reset();
    return ok;
}

QStringList RunningProgram::clickArguments(XWindowId window, const QPoint& inWindow, int button)
{
    // xdotool takes screen coordinates: with the window at (336, 338), the point (10, 5) becomes
    // (346, 343).
    const QPoint at = m_desktop.geometryOnRoot(window).topLeft() + inWindow;
    // "mousemove --sync" waits for a motion, so it would hang when the pointer is
    // there already.
    QStringList args;
    if (m_desktop.pointer() != at)
        args << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(at.x())
             << QString::number(at.y());
    args << QStringLiteral("click") << QString::number(button);
    return args;
}

bool RunningProgram::xdotool(const QStringList& args)
{
    QProcess xdotool;
    startXdotool(xdotool, args);
    return finishXdotool(xdotool);
}

void RunningProgram::startXdotool(QProcess& xdotool, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The input has to reach the test display, not the one the test was started from.
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_displayName));
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), args);
}

bool RunningProgram::finishXdotool(QProcess& xdotool)
{
    if (!xdotool.waitForFinished(10000)) {
        xdotool.kill();
        xdotool.waitForFinished(1000);
        return false;
    }
    // The exit code counts only after a normal exit, so both are checked.
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool RunningProgram::exists(const QString& fileName) const
{
    return QFile::exists(QDir(m_home.path()).filePath(fileName));
}

QByteArray RunningProgram::read(const QString& fileName) const
{
    QFile file(QDir(m_home.path()).filePath(fileName));
    // A file that is missing and one that is empty both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool RunningProgram::terminate()
{
    if (!isRunning()) return false;
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        // The process is gone by force here, which still counts as failure because it did not end
        // on SIGTERM.
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

int RunningProgram::waitForEnd(std::chrono::milliseconds timeout)
{
    // A program that has already ended skips the wait and reports its code at once; after a
    // timeout it is left running.
    if (isRunning() && !m_process.waitForFinished(int(timeout.count()))) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool RunningProgram::kill()
{
    if (!isRunning()) return false;
    m_process.kill();
    if (!m_process.waitForFinished(10000)) return false;
    // QProcess reports death by a signal as CrashExit, so here that is the success case.
    return m_process.exitStatus() == QProcess::CrashExit;
}

QString RunningProgram::output() const
{
    QFile file(QDir(m_runtime.path()).filePath(QLatin1String(kOutputFile)));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace e2e
