#include "LogFiles.h"

#include <algorithm>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "log/LogLine.h"
#include "platform/AppPaths.h"
#include "platform/DurableFile.h"
#include "platform/TextCodec.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// "Fr. 31.12.1999 21:15:07 "
constexpr qsizetype OpeningLength = 24;

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok) return {};
    QByteArray data = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return data;
}

// What follows the last line end: the opening part of a call still running, or nothing.
QByteArray unfinishedLine(const QByteArray& log)
{
    const qsizetype end = std::max(log.lastIndexOf('\n'), log.lastIndexOf('\r'));
    return log.sliced(end + 1);
}

// "hh:mm:ss" at the start of text as seconds of the day, or -1.
int secondsAt(QStringView text)
{
    static const QRegularExpression time(QStringLiteral("^([0-9]{2}):([0-9]{2}):([0-9]{2})"));
    const QRegularExpressionMatch m = time.match(text.toString());
    if (!m.hasMatch()) return -1;
    return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

// Whether the closing part was written for the call of that opening part: its
// end time less its online time is the call's start, to the second (or one off,
// as the start's fraction of a second may round either way).
bool belongsTo(const QString& closing, const QString& opening)
{
    static const QRegularExpression open(
        QStringLiteral("^.{2}\\. [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} ([0-9:]{8}) $"));
    const QRegularExpressionMatch m = open.match(opening);
    if (!m.hasMatch() || closing.size() < 18 || closing[8] != u' ') return false;
    const int start = secondsAt(m.capturedView(1));
    const int end = secondsAt(closing);
    const int online = secondsAt(QStringView(closing).sliced(9));
    if (start < 0 || end < 0 || online < 0) return false;
    const int diff = ((end - online - start) % 86400 + 86400) % 86400;
    return diff <= 1 || diff == 86399;
}

} // namespace

QString logFilePath(const QString& folder, const QString& name)
{
    return folder + name + QStringLiteral(".LOG");
}

bool createLogFileIfMissing(const QString& path)
{
    const QByteArray header = QByteArray(LogHeader) + kLineEnd;
    const QFileInfo info(path);
    // An empty file is what an older version left when its new log never
    // reached the disk: it gets its header now.
    if (info.exists()) return info.isFile() && (info.size() > 0 || durable::appendToFile(path, header));
    // Whole or not at all; a file that appeared meanwhile is left alone.
    if (durable::createFile(path, header)) return true;
    return QFileInfo(path).isFile();
}

bool removeLogLeftovers(const QString& logPath)
{
    const QFileInfo log(logPath);
    const QString backup = apppaths::changeFileExt(logPath, QStringLiteral(".OLD"));
    bool ok = true;
    if (QFileInfo(backup).isFile() && !QFileInfo(backup).isSymLink()) {
        if (log.isFile())
            ok = durable::removeFile(backup);
        else if (!log.exists())
            // A deletion of an older version moved the log away first: the
            // backup is the only copy.
            ok = ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(logPath).constData()) ==
                     0 &&
                 durable::syncFolderOf(logPath);
    }
    // A temporary copy is never the only one: the file it was to replace, or
    // to create, is still there or was never made.
    ok = durable::removeLeftovers(logPath) && ok;
    return durable::removeLeftovers(apppaths::changeFileExt(logPath, QStringLiteral(".ERR"))) && ok;
}

bool appendToLog(const QString& path, const QString& text, bool lineEnd)
{
    bool ok = false;
    const QByteArray existing = readAll(path, &ok);
    if (!ok) return false;
    // A log of an older installation is in the ANSI code page; a UTF-8 line in
    // it would make the file neither one nor the other.
    QByteArray data = textcodec::encode(text, textcodec::encodingOf(existing));
    if (lineEnd) {
        data += kLineEnd;
    } else if (!unfinishedLine(existing).isEmpty()) {
        // An opening part no closing part will complete any more (its interim
        // file is gone): the new one starts a line of its own, not glued to it.
        data.prepend(kLineEnd);
    }
    return durable::appendToFile(path, data);
}

bool writeInterimFile(const QString& interimPath, const QString& closingPart)
{
    // Its name is on the disk before the call's opening part is written.
    return durable::replaceFile(interimPath, textcodec::encode(closingPart) + kLineEnd);
}

bool removeInterimFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isDir()) return false;
    // Gone for good, so that the next start does not take the call for a crashed one.
    return durable::removeFile(path);
}

LogFolderListing listLogFiles(const QString& folder)
{
    // Without QDir::Hidden and QDir::System, hidden files, broken links and
    // special files are not listed. The names are picked below rather than by
    // a name filter, which would compile a regular expression at every start.
    const QDir dir(folder, QString(), QDir::Unsorted, QDir::Files);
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
    bool ok = false;
    const QByteArray log = readAll(logPath, &ok);
    if (!ok || !QFileInfo(logPath).isFile()) return RecoveryResult::Failed;
    const QByteArray unfinished = unfinishedLine(log);
    const QString opening = textcodec::decode(unfinished);
    const qint64 lineStart = log.size() - unfinished.size();
    // Only the opening part this closing part was written for is completed
    // with it. No entry is waiting when the crash came after the line was
    // completed, or when the opening part never reached the file; a closing
    // part alone would be a line that fits no column, so it is dropped. An
    // empty first line (a crash while the file was rewritten) still ends the
    // opening part.
    //
    // A power cut in the middle of an append can leave part of it on the disk:
    // half an opening part (the call's start never finished: cut off, as if
    // it had not begun), or the opening part with half a closing part after it
    // (cut back to the opening part, which the interim file then completes).
    if (opening.size() > OpeningLength && belongsTo(firstLine, opening.first(OpeningLength))) {
        const qint64 openingBytes =
            textcodec::encode(opening.first(OpeningLength), textcodec::encodingOf(unfinished)).size();
        if (!durable::truncateFile(logPath, lineStart + openingBytes) ||
            !appendToLog(logPath, firstLine, true))
            return RecoveryResult::Failed;
    } else if (!opening.isEmpty() && opening.size() < OpeningLength) {
        if (!durable::truncateFile(logPath, lineStart)) return RecoveryResult::Failed;
    } else if (!opening.isEmpty() && (firstLine.isEmpty() || belongsTo(firstLine, opening))) {
        if (!appendToLog(logPath, firstLine, true)) return RecoveryResult::Failed;
    }
    // If the interim file stayed, the next preparation would append its line a
    // second time; say so rather than claim success.
    return removeInterimFile(interimPath) ? RecoveryResult::Recovered : RecoveryResult::Failed;
}
