#pragma once

#include <QString>

class LogTable;

enum class DeletionResult
{
    Deleted,
    // Nothing was done and the log is as it was: the backup could not be made, or
    // the file no longer begins with the lines that were shown.
    NotStarted,
    // Reading the log or writing its new copy failed; the log is as it was.
    CopyFailed
};

// Removes the rows top to bottom of the table (grid rows: row 0 is the header,
// 1 <= top <= bottom < rowCount) from the log file it was loaded from. A block
// outside the entries removes nothing. Everything else in the file stays byte for
// byte, including lines appended after the table was loaded.
//
// The log is whole, old or new, at every moment: the new content goes to a
// temporary file in the same folder, which is forced to disk and renamed over
// the log, and the folder is synced. While that runs, the backup (extension
// ".OLD") holds the old log; it is removed when the deletion is done, and what
// an earlier deletion cut off left behind is removed before it starts.
DeletionResult deleteLogRows(const QString& path, const LogTable& loaded, int top, int bottom);
