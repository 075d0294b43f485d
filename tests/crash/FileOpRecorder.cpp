/*
 * Stands in front of the C library's file calls, logs the ones that touch a single watched folder
 * as FileOps, and can replay such a log on an in-memory model of the folder. The exported
 * functions at the end reach the real ones through dlsym and shared helpers, which make the call
 * and record it only once it has succeeded. Opening a file of the folder, or the folder itself,
 * enters its descriptor in a table and close removes it, so writes and syncs are matched by
 * number. Log, table and path share one recorder and one lock, filled between startRecording and
 * stopRecording.
 */
#include "FileOpRecorder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <QDir>
#include <QFile>

namespace crash {
namespace {

struct Recorder
{
    // The hooks test this through recording() first, and while it is false they only pass the call
    // on.
    bool active = false;
    QByteArray folder; // no trailing '/'
    std::vector<FileOp> ops;
    std::map<int, bool> fds; // tracked descriptors: true for the folder itself
};

Recorder& recorder()
{
    // Built on first use, because a hook can be called by other code before the globals of this
    // file would have been constructed.
    static Recorder r;
    return r;
}

std::recursive_mutex& lock()
{
    // Guards the one recorder across threads; being recursive, it does not block a thread that
    // already holds it.
    static std::recursive_mutex m;
    return m;
}

// Set while the recorder itself runs, so that its own calls are not recorded.
thread_local bool t_inside = false;

struct Inside
{
    // The earlier value is kept rather than reset to false, so that the end of a nested guard does
    // not switch recording back on for the rest of the outer one.
    bool was;
    Inside() : was(t_inside) { t_inside = true; }
    ~Inside() { t_inside = was; }
};

bool recording()
{
    // False during a hook's own work too, so the calls a helper makes return before they take the
    // lock or reach the log.
    return recorder().active && !t_inside;
}

// The absolute form of a path given relative to dirfd.
QByteArray absolute(int dirfd, const char* path)
{
    // The empty result matches neither a name in the folder nor the folder itself, so such a call
    // is passed on unrecorded.
    if (!path) return {};
    if (path[0] == '/') return QByteArray(path);
    char buf[4096];
    if (dirfd == AT_FDCWD) {
        if (!::getcwd(buf, sizeof buf)) return {};
        return QByteArray(buf) + '/' + path;
    }
    // The link under /proc names what the descriptor was opened on. readlink adds no terminating
    // zero, so the length it returns has to be used below.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(dirfd);
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf);
    if (n <= 0) return {};
    return QByteArray(buf, int(n)) + '/' + path;
}

// The name of a file directly in the watched folder; empty for any other path.
QString nameIn(int dirfd, const char* path)
{
    const QByteArray abs = absolute(dirfd, path);
    const QByteArray& folder = recorder().folder;
    // With the folder /tmp/x, "/tmp/x/a" passes and gives "a"; "/tmp/x/" is too short, and
    // "/tmp/xy/a" shares the prefix but has 'y' where the separator must stand. "/tmp/x/s/a"
    // passes here and is turned away below, as it lies deeper.
    if (abs.size() <= folder.size() + 1 || !abs.startsWith(folder) || abs[folder.size()] != '/') return {};
    const QByteArray name = abs.mid(folder.size() + 1);
    if (name.contains('/')) return {};
    return QFile::decodeName(name);
}

bool isFolder(int dirfd, const char* path)
{
    QByteArray abs = absolute(dirfd, path);
    // The stored folder has no trailing separator, so "/tmp/x/" must lose its own to compare
    // equal.
    while (abs.endsWith('/'))
        abs.chop(1);
    return abs == recorder().folder;
}

ino_t inodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeAt(int dirfd, const char* path)
{
    struct stat st;
    // Zero stands for "no such file"; openCommon relies on this to tell a new file from an
    // existing one. Flags of 0 make the call follow symbolic links.
    return ::fstatat(dirfd, path, &st, 0) == 0 ? st.st_ino : 0;
}

void record(FileOp op)
{
    recorder().ops.push_back(std::move(op));
}

template <typename F> F real(const char* name)
{
    static_assert(sizeof(F) == sizeof(void*));
    // RTLD_NEXT searches the objects after this one, which finds the C library's function; an
    // ordinary lookup could return the hook itself and recurse without end.
    void* p = ::dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "crash recorder: no %s\n", name);
        std::abort();
    }
    F f;
    // Copies the bits because a cast from an object pointer to a function pointer is not
    // guaranteed by the language; the assertion above makes sure the sizes agree.
    std::memcpy(&f, &p, sizeof f);
    return f;
}

int openCommon(int dirfd, const char* path, int flags, mode_t mode, const std::function<int()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    // O_TMPFILE consists of several bits and contains O_DIRECTORY, so all of them must be set;
    // testing for any one would take a plain open of a directory for a temporary file.
    const bool tmpFile = (flags & O_TMPFILE) == O_TMPFILE;
    const QString name = tmpFile ? QString() : nameIn(dirfd, path);
    // With O_TMPFILE the path is the directory that will hold the unnamed file, so it is compared
    // with the folder and not taken as a file name.
    const bool folder = tmpFile || name.isEmpty() ? isFolder(dirfd, path) : false;
    // Has to be asked before the call: afterwards a file made by O_CREAT looks the same as one
    // that was there already.
    const bool existed = !name.isEmpty() && inodeAt(dirfd, path) != 0;
    const int fd = call();
    (void)mode;
    if (fd < 0) return fd;
    if (folder && !tmpFile) {
        // The true value later turns an fsync of this descriptor into SyncDir and keeps
        // writeCommon away from it.
        recorder().fds[fd] = true;
    } else if (tmpFile && folder) {
        // No operation is logged here. The model makes the inode's bytes at its first write, and a
        // later Link gives it a name.
        recorder().fds[fd] = false; // an unnamed file: named later by a link
    } else if (!name.isEmpty()) {
        recorder().fds[fd] = false;
        const ino_t ino = inodeOf(fd);
        // O_CREAT on a file that exists creates nothing, so O_CREAT | O_WRONLY | O_TRUNC on an old
        // file is logged as a Truncate to length 0. An existing file opened without O_TRUNC logs
        // nothing but is still tracked for its writes.
        if (!existed && (flags & O_CREAT))
            record({FileOp::Kind::Create, ino, name, {}, 0, 0, {}});
        else if (existed && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY)
            record({FileOp::Kind::Truncate, ino, name, {}, 0, 0, {}});
    }
    return fd;
}

bool tracked(int fd, bool* isDir = nullptr)
{
    const auto it = recorder().fds.find(fd);
    if (it == recorder().fds.end()) return false;
    // Left untouched when the descriptor is unknown, so callers set their flag to false
    // beforehand.
    if (isDir) *isDir = it->second;
    return true;
}

ssize_t writeCommon(int fd, const void* buf, off_t at, bool positioned, const std::function<ssize_t()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    bool dir = false;
    if (!tracked(fd, &dir) || dir) return call();
    off_t offset = at;
    // The offset must be read before the call, since write moves the position. In append mode the
    // kernel writes at the end whatever the position is: a 100-byte file just opened with O_APPEND
    // has position 0, yet its next write is logged at offset 100.
    if (!positioned) {
        struct stat st;
        if ((::fcntl(fd, F_GETFL) & O_APPEND) && ::fstat(fd, &st) == 0)
            offset = st.st_size;
        else
            offset = ::lseek(fd, 0, SEEK_CUR);
    }
    const ssize_t n = call();
    // A write may take fewer bytes than asked, so only the n bytes really written are logged; 0 or
    // an error logs nothing.
    if (n > 0)
        record({FileOp::Kind::Write,
                inodeOf(fd),
                {},
                {},
                offset,
                n,
                QByteArray(static_cast<const char*>(buf), int(n))});
    return n;
}

int syncCommon(int fd, const std::function<int()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    bool dir = false;
    const bool known = tracked(fd, &dir);
    const int r = call();
    // A failed sync promises nothing about the disk and is left out. The folder's sync carries
    // inode 0, as it covers the folder's names and not one file's data.
    if (r == 0 && known)
        record(
            {dir ? FileOp::Kind::SyncDir : FileOp::Kind::SyncFile, dir ? 0 : inodeOf(fd), {}, {}, 0, 0, {}});
    return r;
}

int renameCommon(int olddir, const char* oldpath, int newdir, const char* newpath,
                 const std::function<int()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    const QString from = nameIn(olddir, oldpath);
    const QString to = nameIn(newdir, newpath);
    // Read before the call, because the old name no longer leads to the file once it has been
    // renamed.
    const ino_t ino = inodeAt(olddir, oldpath);
    const int r = call();
    if (r == 0 && (!from.isEmpty() || !to.isEmpty())) {
        // A file moved out of the folder is, seen from inside, a name that disappears, hence the
        // Unlink. A rename with neither end in the folder never gets here.
        if (!from.isEmpty() && !to.isEmpty())
            record({FileOp::Kind::Rename, ino, from, to, 0, 0, {}});
        else if (!from.isEmpty())
            record({FileOp::Kind::Unlink, ino, from, {}, 0, 0, {}});
        else
            record({FileOp::Kind::Link, ino, to, to, 0, 0, {}}); // moved in from outside: not modelled
    }
    return r;
}

int linkCommon(int newdir, const char* newpath, const std::function<int()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    const QString to = nameIn(newdir, newpath);
    const int r = call();
    // The inode is taken through the new name after the call, as the source may be an unnamed
    // temporary file that has no name in the folder to look up.
    if (r == 0 && !to.isEmpty()) record({FileOp::Kind::Link, inodeAt(newdir, newpath), {}, to, 0, 0, {}});
    return r;
}

int unlinkCommon(int dirfd, const char* path, bool dirOnly, const std::function<int()>& call)
{
    // Removing a directory changes none of the regular files the model holds, so it is passed on
    // at once.
    if (!recording() || dirOnly) return call();
    std::lock_guard g(lock());
    Inside in;
    const QString name = nameIn(dirfd, path);
    // After the call the name is gone and its inode could no longer be found.
    const ino_t ino = inodeAt(dirfd, path);
    const int r = call();
    if (r == 0 && !name.isEmpty()) record({FileOp::Kind::Unlink, ino, name, {}, 0, 0, {}});
    return r;
}

mode_t modeArg(int flags, va_list ap)
{
    // Callers of open must supply a mode only with O_CREAT or O_TMPFILE; reading the argument when
    // it was not passed is undefined behaviour.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(ap, int)) : 0;
}

} // namespace

QString FileOp::describe() const
{
    // Operations on data print the inode, since they follow the file through renames and links;
    // the other kinds print the names they change.
    switch (kind) {
    case Kind::Create:
        return QStringLiteral("create %1").arg(name);
    case Kind::Write:
        return QStringLiteral("write %1 bytes at %2 of #%3").arg(length).arg(offset).arg(inode);
    case Kind::Truncate:
        return QStringLiteral("truncate #%1 to %2").arg(inode).arg(length);
    case Kind::SyncFile:
        return QStringLiteral("sync #%1").arg(inode);
    case Kind::Rename:
        return QStringLiteral("rename %1 -> %2").arg(name, other);
    case Kind::Link:
        return QStringLiteral("link #%1 as %2").arg(inode).arg(other);
    case Kind::Unlink:
        return QStringLiteral("unlink %1").arg(name);
    case Kind::SyncDir:
        return QStringLiteral("sync folder");
    }
    return {};
}

FolderState FolderState::capture(const QString& folder)
{
    Inside in;
    FolderState s;
    const QDir dir(folder);
    // Hidden files are listed because names that begin with a dot are part of the folder as well.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat st;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // lstat looks at the entry itself, so a symbolic link is skipped even when it points to a
        // regular file.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        s.names[name] = st.st_ino;
        // A further hard link to an inode already read adds only its name; the bytes are held once
        // and shared.
        if (s.data.count(st.st_ino)) continue;
        QFile f(dir.filePath(name));
        s.data[st.st_ino] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return s;
}

bool FolderState::apply(const FileOp& op)
{
    switch (op.kind) {
    case FileOp::Kind::Create:
        names[op.name] = op.inode;
        // An inode number can be used again after a file is deleted, so bytes left from its former
        // owner must not show through in the new file.
        data[op.inode].clear();
        return true;
    case FileOp::Kind::Write: {
        QByteArray& d = data[op.inode];
        // The buffer grows before the copy so that memcpy stays inside it, and the gap is filled
        // with zeros as a file system does. A write of 5 bytes at 20 into a 10-byte file gives 25
        // bytes, with 10 to 19 zero.
        if (d.size() < op.offset + op.length) d.resize(op.offset + op.length, '\0');
        std::memcpy(d.data() + op.offset, op.data.constData(), size_t(op.length));
        return true;
    }
    case FileOp::Kind::Truncate:
        data[op.inode].resize(op.length, '\0');
        return true;
    case FileOp::Kind::Rename: {
        const auto it = names.find(op.name);
        // The name can be missing when an earlier create or rename was left out of the state being
        // built.
        if (it == names.end()) return false;
        // Copied before the erase, which invalidates the iterator. The inode formerly called
        // op.other keeps its bytes in data, but contents() reaches bytes only through names.
        const ino_t ino = it->second;
        names.erase(it);
        names[op.other] = ino;
        return true;
    }
    case FileOp::Kind::Link:
        names[op.other] = op.inode;
        return true;
    case FileOp::Kind::Unlink:
        // Only the name goes. The bytes stay, as another link may still lead to the same inode.
        return names.erase(op.name) > 0;
    case FileOp::Kind::SyncFile:
    // A sync changes neither names nor bytes; it matters only to which earlier operations may be
    // lost.
    case FileOp::Kind::SyncDir:
        return true;
    }
    return false;
}

bool FolderState::materialize(const QString& folder) const
{
    Inside in;
    // The path under which each inode was first written, so that its later names can be made as
    // hard links to it.
    std::map<ino_t, QString> first;
    for (const auto& [name, ino] : names) {
        const QString path = folder + u'/' + name;
        if (const auto it = first.find(ino); it != first.end()) {
            if (::link(QFile::encodeName(it->second).constData(), QFile::encodeName(path).constData()) != 0)
                return false;
            continue;
        }
        QFile f(path);
        const auto d = data.find(ino);
        // An inode that is named but has no entry in data becomes an empty file.
        const QByteArray bytes = d == data.end() ? QByteArray() : d->second;
        // NewOnly refuses a file that exists already, so leftovers in the target folder make this
        // fail and do not mix into the state.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size())
            return false;
        first[ino] = path;
    }
    return true;
}

std::map<QString, QByteArray> FolderState::contents() const
{
    std::map<QString, QByteArray> c;
    for (const auto& [name, ino] : names) {
        const auto d = data.find(ino);
        // Inode numbers are dropped, so that two folders with the same files compare equal; two
        // links to one inode appear as two entries with equal bytes.
        c[name] = d == data.end() ? QByteArray() : d->second;
    }
    return c;
}

void startRecording(const QString& folder)
{
    std::lock_guard g(lock());
    Recorder& r = recorder();
    // Brought to an absolute, encoded form because nameIn and isFolder compare it byte by byte
    // with absolute paths.
    r.folder = QFile::encodeName(QDir(folder).absolutePath());
    r.ops.clear();
    // Descriptors opened before this point are not followed, so the update has to open its files
    // while recording is on.
    r.fds.clear();
    r.active = true;
}

std::vector<FileOp> stopRecording()
{
    std::lock_guard g(lock());
    Recorder& r = recorder();
    r.active = false;
    r.fds.clear();
    // The moved-from list is in an unspecified state, which is why startRecording clears it before
    // the next use.
    return std::move(r.ops);
}

} // namespace crash

// The C library's entry points, standing in front of the real ones.
using namespace crash;

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    // Looked up at the first call and kept. The lambda always passes mode on, as it is ignored
    // when the flags create nothing.
    static const auto f = real<int (*)(const char*, int, ...)>("open");
    return openCommon(AT_FDCWD, path, flags, mode, [&] { return f(path, flags, mode); });
}

int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    static const auto f = real<int (*)(const char*, int, ...)>("open64");
    return openCommon(AT_FDCWD, path, flags, mode, [&] { return f(path, flags, mode); });
}

int __open_2(const char* path, int flags)
{
    // The C library's fortified headers turn a two-argument open into this call when the flags are
    // not a compile-time constant, so it needs a hook of its own.
    static const auto f = real<int (*)(const char*, int)>("__open_2");
    return openCommon(AT_FDCWD, path, flags, 0, [&] { return f(path, flags); });
}

int __open64_2(const char* path, int flags)
{
    static const auto f = real<int (*)(const char*, int)>("__open64_2");
    return openCommon(AT_FDCWD, path, flags, 0, [&] { return f(path, flags); });
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    static const auto f = real<int (*)(int, const char*, int, ...)>("openat");
    return openCommon(dirfd, path, flags, mode, [&] { return f(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    static const auto f = real<int (*)(int, const char*, int, ...)>("openat64");
    return openCommon(dirfd, path, flags, mode, [&] { return f(dirfd, path, flags, mode); });
}

// The C library makes temporary files with calls of its own, past open().
static int madeTemporary(char* tmpl, const std::function<int()>& call)
{
    if (!recording()) return call();
    std::lock_guard g(lock());
    Inside in;
    const int fd = call();
    if (fd < 0) return fd;
    // Only valid after the call, which replaces the X's of the template in place with the name it
    // chose.
    const QString name = nameIn(AT_FDCWD, tmpl);
    if (!name.isEmpty()) {
        recorder().fds[fd] = false;
        record({FileOp::Kind::Create, inodeOf(fd), name, {}, 0, 0, {}});
    }
    return fd;
}

int mkstemp(char* tmpl)
{
    static const auto f = real<int (*)(char*)>("mkstemp");
    return madeTemporary(tmpl, [&] { return f(tmpl); });
}

int mkstemp64(char* tmpl)
{
    static const auto f = real<int (*)(char*)>("mkstemp64");
    return madeTemporary(tmpl, [&] { return f(tmpl); });
}

int mkostemp(char* tmpl, int flags)
{
    static const auto f = real<int (*)(char*, int)>("mkostemp");
    return madeTemporary(tmpl, [&] { return f(tmpl, flags); });
}

int mkostemp64(char* tmpl, int flags)
{
    static const auto f = real<int (*)(char*, int)>("mkostemp64");
    return madeTemporary(tmpl, [&] { return f(tmpl, flags); });
}

int creat(const char* path, mode_t mode)
{
    // Goes through the hook above, so the file is recorded there, as a Create or a Truncate, and
    // only once.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode)
{
    return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

ssize_t write(int fd, const void* buf, size_t count)
{
    static const auto f = real<ssize_t (*)(int, const void*, size_t)>("write");
    // The offset 0 is a placeholder: with positioned false, writeCommon works out the real one
    // from the descriptor.
    return writeCommon(fd, buf, 0, false, [&] { return f(fd, buf, count); });
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return writeCommon(fd, buf, offset, true, [&] { return f(fd, buf, count, offset); });
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return writeCommon(fd, buf, offset, true, [&] { return f(fd, buf, count, offset); });
}

int ftruncate(int fd, off_t length)
{
    static const auto f = real<int (*)(int, off_t)>("ftruncate");
    if (!recording()) return f(fd, length);
    std::lock_guard g(lock());
    Inside in;
    const int r = f(fd, length);
    // The same kind serves for cutting and extending; the model fills an extension with zeros.
    if (r == 0 && tracked(fd)) record({FileOp::Kind::Truncate, inodeOf(fd), {}, {}, 0, length, {}});
    return r;
}

int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

int fsync(int fd)
{
    static const auto f = real<int (*)(int)>("fsync");
    return syncCommon(fd, [&] { return f(fd); });
}

int fdatasync(int fd)
{
    static const auto f = real<int (*)(int)>("fdatasync");
    // Counts as much as fsync here, since the model holds names and bytes but no times or
    // permissions.
    return syncCommon(fd, [&] { return f(fd); });
}

int rename(const char* from, const char* to)
{
    static const auto f = real<int (*)(const char*, const char*)>("rename");
    return renameCommon(AT_FDCWD, from, AT_FDCWD, to, [&] { return f(from, to); });
}

int renameat(int olddir, const char* from, int newdir, const char* to)
{
    static const auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    return renameCommon(olddir, from, newdir, to, [&] { return f(olddir, from, newdir, to); });
}

int renameat2(int olddir, const char* from, int newdir, const char* to, unsigned flags)
{
    static const auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return renameCommon(olddir, from, newdir, to, [&] { return f(olddir, from, newdir, to, flags); });
}

int link(const char* from, const char* to)
{
    static const auto f = real<int (*)(const char*, const char*)>("link");
    return linkCommon(AT_FDCWD, to, [&] { return f(from, to); });
}

int linkat(int olddir, const char* from, int newdir, const char* to, int flags)
{
    static const auto f = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return linkCommon(newdir, to, [&] { return f(olddir, from, newdir, to, flags); });
}

int unlink(const char* path)
{
    static const auto f = real<int (*)(const char*)>("unlink");
    return unlinkCommon(AT_FDCWD, path, false, [&] { return f(path); });
}

int unlinkat(int dirfd, const char* path, int flags)
{
    static const auto f = real<int (*)(int, const char*, int)>("unlinkat");
    return unlinkCommon(dirfd, path, flags & AT_REMOVEDIR, [&] { return f(dirfd, path, flags); });
}

int close(int fd)
{
    static const auto f = real<int (*)(int)>("close");
    if (recording()) {
        std::lock_guard g(lock());
        // Removed before the real close: as soon as that returns, another thread's open may get
        // the same number, and erasing it then would drop the new file's entry.
        recorder().fds.erase(fd);
    }
    return f(fd);
}

} // extern "C"
