#include "LogDeletion.h"

#include <algorithm>
#include <limits>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "log/LogTable.h"
#include "platform/AppPaths.h"
#include "platform/DurableFile.h"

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

} // namespace

DeletionResult deleteLogRows(const QString& path, const LogTable& loaded, int top, int bottom)
{
    const int n = loaded.rowCount();
    if (top < 1 || top > bottom || bottom >= n) return DeletionResult::Deleted;

    const QString backup = apppaths::changeFileExt(path, QStringLiteral(".OLD"));
    // What an earlier deletion cut off left behind goes first.
    durable::removeLeftovers(path);
    if (!makeBackup(path, backup)) return DeletionResult::NotStarted;
    const auto fail = [&backup](DeletionResult r) {
        QFile::remove(backup);
        return r;
    };

    const qint64 shownEnd = loaded.shownBytesEnd();
    const qint64 cutFrom = loaded.rowByteStart(top);
    const qint64 cutTo = bottom + 1 < n ? loaded.rowByteStart(bottom + 1) : shownEnd;
    // The last row stays and had no line end: every kept row ends in CR LF.
    bool endLastRow = bottom + 1 < n && !loaded.lastRowEnded();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(DeletionResult::CopyFailed);
    bool changed = false;
    // The log is read in pieces and copied as it is read, without the rows cut.
    // The rows are removed by their position in the file, so only a file that
    // still begins with what was shown may be cut.
    const auto copyKept = [&](int out) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        const auto put = [out](QByteArrayView piece) { return durable::writeAll(out, piece); };
        // The part of [pos, pos + size) of the file that lies in [from, to).
        const auto part = [](QByteArrayView chunk, qint64 pos, qint64 from, qint64 to) {
            const qint64 a = std::clamp(from - pos, qint64(0), qint64(chunk.size()));
            const qint64 b = std::clamp(to - pos, qint64(0), qint64(chunk.size()));
            return chunk.sliced(a, std::max<qint64>(0, b - a));
        };
        const QByteArrayView shown = QByteArrayView(loaded.bytes()).first(shownEnd);
        qint64 pos = 0;
        for (;;) {
            const qint64 got = file.read(buffer.data(), buffer.size());
            if (got < 0) return false;
            if (got == 0) break;
            const QByteArrayView chunk = QByteArrayView(buffer).first(got);
            const QByteArrayView seen = part(chunk, pos, 0, shownEnd);
            if (seen != shown.sliced(pos, seen.size())) {
                changed = true;
                return false;
            }
            if (!put(part(chunk, pos, 0, cutFrom)) || !put(part(chunk, pos, cutTo, shownEnd))) return false;
            if (endLastRow && shownEnd <= pos + got) {
                if (!put("\r\n")) return false;
                endLastRow = false;
            }
            if (!put(part(chunk, pos, std::max(cutTo, shownEnd), std::numeric_limits<qint64>::max())))
                return false;
            pos += got;
        }
        changed = pos < shownEnd;
        return !changed;
    };
    if (!durable::replaceFile(path, copyKept))
        return fail(changed ? DeletionResult::NotStarted : DeletionResult::CopyFailed);
    // The deleted lines go with the backup for good.
    durable::removeFile(backup);
    return DeletionResult::Deleted;
}
