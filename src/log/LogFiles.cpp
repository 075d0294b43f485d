#include "LogFiles.h"

#include <algorithm>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "log/LogLine.h"
#include "platform/AppPaths.h"
#include "platform/TextCodec.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Writes all of data, pushes it through to the disk when asked and closes the
// file; false on any failure on the way.
bool writeAndClose(QFile& file, const QByteArray& data, bool syncToDisk)
{
    bool ok = file.write(data) == data.size() && file.flush();
    if (ok && syncToDisk) ok = ::fsync(file.handle()) == 0;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

enum class LastLine
{
    Open,
    Complete,
    Unreadable
};

// Whether the log file ends in the unfinished opening part of a call, the only
// place a recovered closing part belongs.
LastLine lastLineOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return LastLine::Unreadable;
    const qint64 size = file.size();
    if (size == 0) return LastLine::Complete;
    char last = 0;
    if (!file.seek(size - 1) || file.read(&last, 1) != 1) return LastLine::Unreadable;
    return last == '\n' || last == '\r' ? LastLine::Complete : LastLine::Open;
}

} // namespace

QString logFilePath(const QString& folder, const QString& name)
{
    return folder + name + QStringLiteral(".LOG");
}

bool createLogFileIfMissing(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) return info.isFile();
    QFile file(path);
    // NewOnly: a file that appeared meanwhile is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    return writeAndClose(file, QByteArray(LogHeader) + kLineEnd, true);
}

bool appendToLog(const QString& path, const QString& text, bool lineEnd)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::ExistingOnly)) return false;
    // A log of an older installation is in the ANSI code page; a UTF-8 line in
    // it would make the file neither one nor the other.
    if (!file.seek(0)) return false;
    const QByteArray existing = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    QByteArray data = textcodec::encode(text, textcodec::encodingOf(existing));
    if (lineEnd) data += kLineEnd;
    return writeAndClose(file, data, true);
}

bool writeInterimFile(const QString& interimPath, const QString& closingPart)
{
    // QSaveFile writes a temporary file in the same folder, syncs it and renames
    // it over the old one on commit; it never falls back to writing in place.
    QSaveFile file(interimPath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray data = textcodec::encode(closingPart) + kLineEnd;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool removeInterimFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(path);
}

LogFolderListing listLogFiles(const QString& folder)
{
    // Without QDir::Hidden and QDir::System, hidden files, broken links and
    // special files are not listed; CaseSensitive keeps "x.log" out.
    const QDir dir(folder, QStringLiteral("*.LOG"), QDir::Unsorted, QDir::Files | QDir::CaseSensitive);
    LogFolderListing listing;
    const QStringList files = dir.entryList();
    for (const QString& file : files) {
        if (!file.endsWith(QLatin1String(".LOG")) || file.startsWith(QLatin1Char('.'))) continue;
        listing.searchOrder << file.chopped(4);
    }
    listing.sorted = listing.searchOrder;
    std::stable_sort(listing.sorted.begin(), listing.sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return listing;
}

RecoveryResult recoverInterimFile(const QString& logPath)
{
    const QString interimPath = apppaths::changeFileExt(logPath, QStringLiteral(".ERR"));
    const QFileInfo info(interimPath);
    if (!info.exists() || info.isDir()) return RecoveryResult::NothingToDo;

    QFile interim(interimPath);
    if (!interim.open(QIODevice::ReadOnly)) return RecoveryResult::Failed;
    const QByteArray data = interim.readAll();
    const bool readOk = interim.error() == QFileDevice::NoError;
    interim.close();
    if (!readOk) return RecoveryResult::Failed;

    // An empty file gives an empty first line, which still ends the opening part.
    // Interim files left by older installations are in the ANSI code page.
    const QStringList lines = textcodec::splitLines(textcodec::decode(data));
    const QString firstLine = lines.isEmpty() ? QString() : lines.first();
    switch (lastLineOf(logPath)) {
    case LastLine::Unreadable:
        return RecoveryResult::Failed;
    case LastLine::Complete:
        // No entry is waiting for its closing part: the crash came after the
        // line was completed, or the opening part never reached the file. The
        // closing part alone would be a line that fits no column; drop it.
        break;
    case LastLine::Open:
        if (!appendToLog(logPath, firstLine, true)) return RecoveryResult::Failed;
        break;
    }
    // If the interim file stayed, the next preparation would append its line a
    // second time; say so rather than claim success.
    return removeInterimFile(interimPath) ? RecoveryResult::Recovered : RecoveryResult::Failed;
}
