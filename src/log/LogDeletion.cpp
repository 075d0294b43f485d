#include "LogDeletion.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "log/LogTable.h"
#include "platform/AppPaths.h"

namespace {

// The backup as a second name of the same file: it costs no copy, and the log
// itself is never moved away.
bool makeBackup(const QString& path, const QString& backup)
{
    const QFileInfo old(backup);
    if ((old.exists() || old.isSymLink()) && !QFile::remove(backup)) return false;
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) == 0) return true;
    // A file system without hard links gets a real copy.
    return QFileInfo(path).isFile() && QFile::copy(path, backup);
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes data to a temporary file beside path, forces it to disk and renames it
// over path.
bool replaceFile(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) return false;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) ::fchmod(temp.handle(), st.st_mode & 07777);
    if (temp.write(data) != data.size() || !temp.flush() || ::fsync(temp.handle()) != 0) return false;
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    // The rename itself reaches the disk with the folder.
    syncFolder(info.absolutePath());
    return true;
}

} // namespace

DeletionResult deleteLogRows(const QString& path, const LogTable& loaded, int top, int bottom)
{
    const int n = loaded.rowCount();
    if (top < 1 || top > bottom || bottom >= n) return DeletionResult::Deleted;

    const QString backup = apppaths::changeFileExt(path, QStringLiteral(".OLD"));
    if (!makeBackup(path, backup)) return DeletionResult::NotStarted;
    const auto fail = [&backup](DeletionResult r) {
        QFile::remove(backup);
        return r;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(DeletionResult::CopyFailed);
    const QByteArray current = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk) return fail(DeletionResult::CopyFailed);
    // The rows are removed by their position in the file: only a file that still
    // begins with what was shown may be cut.
    const qint64 shownEnd = loaded.shownBytesEnd();
    if (current.size() < shownEnd ||
        QByteArrayView(current).first(shownEnd) != QByteArrayView(loaded.bytes()).first(shownEnd))
        return fail(DeletionResult::NotStarted);

    const qint64 cutFrom = loaded.rowByteStart(top);
    const qint64 cutTo = bottom + 1 < n ? loaded.rowByteStart(bottom + 1) : shownEnd;
    QByteArray result;
    result.reserve(current.size() - (cutTo - cutFrom) + 2);
    result.append(QByteArrayView(current).first(cutFrom));
    if (bottom + 1 < n && !loaded.lastRowEnded()) {
        // The last row stays and had no line end: every kept row ends in CR LF.
        result.append(QByteArrayView(current).sliced(cutTo, shownEnd - cutTo));
        result.append("\r\n");
        result.append(QByteArrayView(current).sliced(shownEnd));
    } else {
        result.append(QByteArrayView(current).sliced(cutTo));
    }
    if (!replaceFile(path, result)) return fail(DeletionResult::CopyFailed);
    QFile::remove(backup);
    return DeletionResult::Deleted;
}
