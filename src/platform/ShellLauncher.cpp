#include "ShellLauncher.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

constexpr int NoPidFd = -1;     // the kernel offers none: fall back to the pid
constexpr int AlreadyGone = -2; // the program ended before we could hold on to it

int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid_t(pid), 0u);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
    if (errno == ESRCH) return AlreadyGone;
#endif
    (void)pid;
    return NoPidFd;
}

bool pidFdEnded(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

void sendSignal(qint64 pid, int fd, int sig)
{
    if (fd >= 0) {
#ifdef SYS_pidfd_send_signal
        // Fails with ESRCH when the program has ended: then nothing is signalled.
        syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0u);
#endif
    } else {
        // No pidfd on this kernel: the pid set is the only guard left.
        ::kill(pid_t(pid), sig);
    }
}

void closeAllBut(int keep)
{
#ifdef SYS_close_range
    if (keep < 0) {
        if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
    } else if (syscall(SYS_close_range, 3u, unsigned(keep) - 1, 0u) == 0 &&
               syscall(SYS_close_range, unsigned(keep) + 1, ~0u, 0u) == 0) {
        return;
    }
#endif
    for (int fd = 3; fd < 65536; ++fd)
        if (fd != keep) ::close(fd);
}

// A program that ignores SIGTERM is ended with SIGKILL once the grace is up,
// also when this program has ended by then (it may be closing right after the
// hang-up): the wait runs in a process of its own that outlives us and holds
// nothing of ours but the handle on that one program. Between fork and exit
// only async-signal-safe calls.
void killAfterGrace(qint64 pid, int fd)
{
    const pid_t child = ::fork();
    if (child < 0) {
        // No process for the wait: end it now rather than never.
        sendSignal(pid, fd, SIGKILL);
        return;
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    // The watcher is the child's child: our own process does not wait for it.
    if (::fork() != 0) ::_exit(0);
    ::setsid();
    closeAllBut(fd);
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int ready;
        while ((ready = ::poll(&p, 1, DesktopShellLauncher::KillDelayMs)) < 0 && errno == EINTR) {
        }
        if (ready == 0) sendSignal(pid, fd, SIGKILL);
    } else {
        timespec grace{DesktopShellLauncher::KillDelayMs / 1000, (DesktopShellLauncher::KillDelayMs % 1000) * 1000000L};
        while (::nanosleep(&grace, &grace) < 0 && errno == EINTR) {
        }
        sendSignal(pid, fd, SIGKILL);
    }
    ::_exit(0);
}

// Anything with a scheme ("https://", "mailto:") is a URL; the rest is a path.
QUrl toUrl(const QString& pathOrUrl)
{
    if (pathOrUrl.contains(QLatin1String("://")) || pathOrUrl.startsWith(QLatin1String("mailto:"))) {
        const QUrl url(pathOrUrl, QUrl::TolerantMode);
        if (url.isValid() && !url.scheme().isEmpty()) return url;
    }
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}
} // namespace

ShellLauncher::~ShellLauncher() = default;

ShellLauncher& ShellLauncher::instance()
{
    return current<DesktopShellLauncher>();
}

DesktopShellLauncher::~DesktopShellLauncher()
{
    // The programs keep running; only our handles on them go.
    for (const auto& [pid, fd] : m_started)
        if (fd >= 0) ::close(fd);
}

bool DesktopShellLauncher::openDocument(const QString& pathOrUrl)
{
    if (pathOrUrl.isEmpty()) return false;
    return QDesktopServices::openUrl(toUrl(pathOrUrl));
}

qint64 DesktopShellLauncher::startProgram(const QString& program, const QStringList& arguments,
                                          const QString& workingDirectory, WindowMode)
{
    forgetEnded();
    if (program.isEmpty()) return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, workingDirectory, &pid) || pid <= 0) return 0;
    const int fd = openPidFd(pid);
    if (fd != AlreadyGone) m_started[pid] = fd;
    return pid;
}

void DesktopShellLauncher::terminate(qint64 pid)
{
    const auto it = m_started.find(pid);
    if (it == m_started.end()) return;
    const int fd = it->second;
    m_started.erase(it);
    sendSignal(pid, fd, SIGTERM);
    killAfterGrace(pid, fd);
    if (fd >= 0) ::close(fd);
}

int DesktopShellLauncher::trackedCount()
{
    forgetEnded();
    return int(m_started.size());
}

void DesktopShellLauncher::forgetEnded()
{
    // Programs without the close flag are never terminated; drop those that have
    // ended so the handles do not pile up over a long run.
    for (auto it = m_started.begin(); it != m_started.end();) {
        if (it->second >= 0 && pidFdEnded(it->second)) {
            ::close(it->second);
            it = m_started.erase(it);
        } else {
            ++it;
        }
    }
}
