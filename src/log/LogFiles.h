#pragma once

#include <QString>
#include <QStringList>

// File operations on log and interim files. Each opens the file, does its one
// thing and closes it again; each reports failure by its result, and none shows
// anything: messages are the caller's business.

// The path of the log file of that name (without extension) in the folder,
// which ends in a separator.
QString logFilePath(const QString& folder, const QString& name);

// Creates the log file with its header line unless a file of that name exists.
// True when the file exists or was created; false when it could not be created
// or something other than a file stands in its place.
bool createLogFileIfMissing(const QString& path);

// Appends text to an existing log file, followed by CR LF when lineEnd is set,
// and forces it to disk so a finished line survives a system crash. Fails when the
// file does not exist: appending never creates a log file. The text is written in
// the file's encoding: Windows-1252 when the file is not valid UTF-8 (a log of an
// older installation), else UTF-8.
bool appendToLog(const QString& path, const QString& text, bool lineEnd);

// Replaces the interim file with the one line closingPart + CR LF. The new copy is
// written beside the old one and renamed over it, so a crash while rewriting
// leaves the previous copy rather than an empty file.
bool writeInterimFile(const QString& interimPath, const QString& closingPart);

// Deletes the interim file; a missing one is no error.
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
// the log file and the interim file is deleted. If reading or appending fails the
// interim file is kept, as it holds the only copy of that closing part, and the
// recovery is tried again the next time. Failed is also returned when the line
// was appended but the interim file could not be deleted. When the log file does
// not end in an unfinished opening part (its last line is complete, or it is
// empty), there is no entry to complete: nothing is appended, the stale interim
// file is deleted and the result is Recovered.
RecoveryResult recoverInterimFile(const QString& logPath);
