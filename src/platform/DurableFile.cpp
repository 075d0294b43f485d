#include "DurableFile.h"

#include <cerrno>
#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace durable {
namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file beside path, open for writing; its name in *tempPath.
int createTemporary(const QString& path, QByteArray* tempPath)
{
    const QFileInfo info(path);
    QByteArray name = native(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) *tempPath = name;
    return fd;
}

// Syncs and closes; a close that fails can mean data that never arrived.
bool syncAndClose(int fd)
{
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// A temporary file beside path with the content written and on the disk.
bool writeTemporary(const QString& path, const std::function<bool(int)>& writeContent, mode_t mode,
                    QByteArray* tempPath)
{
    const int fd = createTemporary(path, tempPath);
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, mode) == 0 && writeContent(fd);
    if (syncAndClose(fd) && written) return true;
    ::unlink(tempPath->constData());
    return false;
}

} // namespace

bool writeAll(int fd, QByteArrayView data)
{
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

bool syncFolderOf(const QString& path)
{
    const int fd =
        ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (some network and FUSE ones)
    // says so; nothing more can be done there, and the update itself is whole.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool replaceFile(const QString& linkOrPath, const std::function<bool(int fd)>& writeContent,
                 std::optional<mode_t> mode)
{
    // A link is kept: the file it points to is the one replaced.
    const QFileInfo info(linkOrPath);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : linkOrPath;
    struct stat st;
    const QByteArray target = native(path);
    // Something that is not a file is never replaced by one.
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    // A file made read-only is not replaced behind its owner's back.
    if (exists && ::access(target.constData(), W_OK) != 0) return false;
    const mode_t permissions = mode ? *mode : exists ? (st.st_mode & 07777) : defaultMode();
    QByteArray temp;
    if (!writeTemporary(path, writeContent, permissions, &temp)) return false;
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return syncFolderOf(path);
}

bool replaceFile(const QString& path, QByteArrayView data, std::optional<mode_t> mode)
{
    return replaceFile(
        path, [data](int fd) { return writeAll(fd, data); }, mode);
}

bool createFile(const QString& path, QByteArrayView data)
{
    QByteArray temp;
    if (!writeTemporary(
            path, [data](int fd) { return writeAll(fd, data); }, defaultMode(), &temp))
        return false;
    // A second name for the finished file: unlike a rename, it never replaces one.
    bool made = ::link(temp.constData(), native(path).constData()) == 0;
    if (!made && errno != EEXIST && !QFileInfo::exists(path)) {
        // A file system without hard links: the small gap between the test and
        // the rename is all that is lost.
        made = ::rename(temp.constData(), native(path).constData()) == 0;
    }
    ::unlink(temp.constData());
    return made && syncFolderOf(path);
}

bool appendToFile(const QString& path, QByteArrayView data)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (writeAll(fd, data) && ::fsync(fd) == 0) return ::close(fd) == 0;
    // Part of the data may have arrived: cut it off again.
    const bool cut = ::ftruncate(fd, st.st_size) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    (void)cut;
    return false;
}

bool truncateFile(const QString& path, qint64 length)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, off_t(length)) == 0;
    return syncAndClose(fd) && ok;
}

bool removeFile(const QString& path)
{
    if (::unlink(native(path).constData()) != 0) return errno == ENOENT;
    return syncFolderOf(path);
}

bool isLeftoverOf(const QString& name, const QString& target)
{
    const bool hidden = name.startsWith(u'.');
    const QStringView rest = QStringView(name).sliced(hidden ? 1 : 0);
    if (!rest.startsWith(target) || rest.size() != target.size() + 7 || rest[target.size()] != u'.')
        return false;
    const QStringView suffix = rest.sliced(target.size() + 1);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isLower = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (!std::all_of(suffix.begin(), suffix.end(),
                     [&](QChar c) { return isDigit(c) || isLower(c) || isUpper(c); }))
        return false;
    // Our own temporary files are hidden. Older versions left visible ones with
    // six random letters and digits; a word a person would give a copy
    // ("backup", "Backup", "BACKUP") is not taken for one.
    if (hidden) return true;
    return std::any_of(suffix.begin(), suffix.end(), isDigit) ||
           (std::any_of(suffix.begin(), suffix.end(), isLower) &&
            std::any_of(suffix.begin() + 1, suffix.end(), isUpper));
}

bool removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.fileName();
    const QDir dir = info.absoluteDir();
    bool ok = true;
    bool removed = false;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isLeftoverOf(name, target)) continue;
        const QString leftover = dir.filePath(name);
        if (!QFileInfo(leftover).isFile() || QFileInfo(leftover).isSymLink()) continue;
        if (::unlink(native(leftover).constData()) == 0)
            removed = true;
        else
            ok = false;
    }
    if (removed) syncFolderOf(path);
    return ok;
}

} // namespace durable
