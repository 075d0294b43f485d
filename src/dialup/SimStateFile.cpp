#include "dialup/SimStateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/DurableFile.h"

namespace simfile {
namespace {
// Long enough for a slow writer, short enough that a person sees a message.
constexpr int kLockWaitMs = 5000;
constexpr qint64 kMaxFileSize = 1 << 20;

QString lockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

Outcome write(const QString& path, const SimState& state, QString* message)
{
    // Called under the lock: no other writer's temporary file can be in the way.
    durable::removeLeftovers(path);
    if (durable::replaceFile(path, formatSimState(state))) return Outcome::Ok;
    if (message) *message = QStringLiteral("Die Zustandsdatei %1 kann nicht geschrieben werden.").arg(path);
    return Outcome::WriteFailed;
}

// An exclusive flock() on FILE.lock, polled so that a waiter can give up; the
// kernel drops the lock of a writer that dies.
class FileLock
{
public:
    FileLock(const QString& path, QString* message)
    {
        m_fd = ::open(QFile::encodeName(lockPath(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QDeadlineTimer deadline(kLockWaitMs);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            QThread::msleep(2);
        }
        if (m_fd < 0 && message)
            *message = QStringLiteral("Die Zustandsdatei %1 ist gesperrt (%2).").arg(path, lockPath(path));
    }
    ~FileLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
} // namespace

ReadResult read(const QString& path)
{
    ReadResult r;
    QFile file(path);
    if (!file.exists()) {
        r.outcome = Outcome::Missing;
        r.message = QStringLiteral("Die Zustandsdatei %1 fehlt.").arg(path);
        return r;
    }
    QString why;
    std::optional<SimState> state;
    // A device or a huge file would never end or fill the memory; a real state
    // file of 256 entries and connections stays far below the limit.
    const QFileInfo info(path);
    if (!info.isFile())
        why = QStringLiteral("keine gewöhnliche Datei");
    else if (info.size() > kMaxFileSize)
        why = QStringLiteral("größer als %1 Bytes").arg(kMaxFileSize);
    else if (!file.open(QIODevice::ReadOnly))
        why = QStringLiteral("nicht lesbar");
    else
        state = parseSimState(file.read(kMaxFileSize + 1), &why);
    if (!state) {
        r.outcome = Outcome::Damaged;
        r.message = QStringLiteral("Die Zustandsdatei %1 ist beschädigt (%2).").arg(path, why);
        return r;
    }
    r.state = std::move(*state);
    return r;
}

Outcome update(const QString& path, qint64 nowMs, const Change& change, QString* message,
               bool createIfMissing)
{
    const FileLock lock(path, message);
    if (!lock.held()) return Outcome::Locked;
    ReadResult current = read(path);
    if (current.outcome == Outcome::Missing && createIfMissing) {
        current = {};
    } else if (current.outcome != Outcome::Ok) {
        if (message) *message = current.message;
        return current.outcome;
    }
    current.state.settle(nowMs);
    if (!change(current.state, message)) return Outcome::Refused;
    return write(path, current.state, message);
}

Outcome replace(const QString& path, const SimState& state, QString* message)
{
    const FileLock lock(path, message);
    if (!lock.held()) return Outcome::Locked;
    return write(path, state, message);
}

} // namespace simfile
