#pragma once

#include <QString>
#include <QStringList>

// File operations on log and interim files. Each opens the file, does its one
// thing and closes it again; each reports failure by its result, and none shows
// anything: messages are the caller's business.

// The path of the log file of that name (without extension) in the folder,
// which ends in a separator.
QString logFilePath(const QString& folder, const QString& name);

// Creates the log file with its header line unless a file of that name exists;
// the new file appears whole, header and all, or not at all. An empty file gets
// its header. True when the file exists or was created; false when it could not
// be created or something other than a file stands in its place.
bool createLogFileIfMissing(const QString& path);

// Removes what an update of the log file cut off by a kill or a power cut left
// beside it: the deletion's backup (".OLD") and temporary copies, once the log
// itself stands; where the log is missing, the backup is its only copy and is
// put back in its place. Temporary copies of the interim file go too. False when
// something could not be removed.
bool removeLogLeftovers(const QString& logPath);

// Appends text to an existing log file, followed by CR LF when lineEnd is set,
// and forces it to disk so a finished line survives a system crash. A failed
// append leaves the file as it was before, cut back to its old length. Fails when
// the file does not exist: appending never creates a log file. The text is written
// in the file's encoding: Windows-1252 when the file is not valid UTF-8 (a log of
// an older installation), else UTF-8. An opening part (no lineEnd) starts a line
// of its own when the log ends in an unfinished line.
bool appendToLog(const QString& path, const QString& text, bool lineEnd);

// Replaces the interim file with the one line closingPart + CR LF. The new copy is
// written beside the old one, synced and renamed over it, and the folder synced:
// a crash while rewriting leaves the previous copy rather than an empty file, and
// once it has returned the new copy is on the disk.
bool writeInterimFile(const QString& interimPath, const QString& closingPart);

// Deletes the interim file for good (its folder is synced); a missing one is no error.
bool removeInterimFile(const QString& path);

// The log files of a folder: ordinary, not hidden files whose name ends in
// ".LOG" exactly (the program's files keep upper-case extensions; "x.log" is not
// one of them), each as its file name without the extension.
struct LogFolderListing
{
    QStringList searchOrder; // as the folder lists them, unsorted
    QStringList sorted;      // alphabetically, ignoring case
};

LogFolderListing listLogFiles(const QString& folder);

enum class RecoveryResult
{
    NothingToDo,
    Recovered,
    Failed
};

// Completes the entry a crash left unfinished: when the log file's interim file
// (same path, extension ".ERR") exists, its first line and CR LF are appended to
// the log file and the interim file is deleted. Only an opening part that the
// closing part was written for is completed (its end time less its online time
// is the opening part's start); an empty first line just ends the opening part.
// What a power cut left of an append is cut off first: half an opening part
// goes (that call never started), half a closing part after the opening part
// it belongs to goes before the interim line completes it.
// If reading or appending fails the interim file is kept, as it holds the only
// copy of that closing part, and the recovery is tried again the next time. Failed is also returned when the
// line was appended but the interim file could not be deleted. When the log file does not end in the opening
// part the interim file belongs to (its last line is complete, it is empty, or the opening part is another
// call's), there is no entry to complete: nothing is appended, the stale interim file is deleted and the
// result is Recovered.
RecoveryResult recoverInterimFile(const QString& logPath);
