#include "SingleInstance.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// Our own folder in the shared temporary folder: made by us, for us alone, and
// no symbolic link someone else put there.
bool privateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

QString TSingleInstance::lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        if (info.isDir() && info.isWritable()) return QDir::cleanPath(runtime);
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/taktomat-") + QString::number(::getuid());
    return privateFolder(QFile::encodeName(folder)) ? folder : QString();
}

QString TSingleInstance::lockFileName(const QString& name)
{
    // Percent-encoding leaves letters, digits and "-._~": no separator survives.
    QByteArray encoded = QUrl::toPercentEncoding(name);
    if (encoded.size() > 120) {
        // Keep a readable start and let a hash tell long titles apart.
        encoded = encoded.left(100) + '-' +
                  QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    }
    return QString::fromLatin1(encoded) + QStringLiteral(".lock");
}

TSingleInstance::TSingleInstance(const QString& name)
{
    const QString folder = lockFolder();
    if (folder.isEmpty()) return;
    const QString path = folder + QLatin1Char('/') + lockFileName(name);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_fd = fd;
        m_path = path;
        return;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    m_acquired = !busy;
    if (busy) m_path = path;
}

TSingleInstance::~TSingleInstance()
{
    if (m_fd >= 0) ::close(m_fd);
}
