#pragma once

#include <functional>
#include <optional>

#include <sys/types.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The file updates that survive a kill or a power cut at any moment: each
// leaves the old or the new file, and once it has returned the new one stays.
// Data is synced before a name points at it, and the folder is synced after
// each create, rename and removal. Every write, sync and close is checked.
namespace durable {

// Writes all of data to an open descriptor, retrying short writes.
bool writeAll(int fd, QByteArrayView data);

// Syncs the folder that holds path, so that a create, rename or removal in it
// is on the disk.
bool syncFolderOf(const QString& path);

// Replaces the file at path: the content goes to a hidden temporary file beside
// it ("." + its name + ".XXXXXX"), which is synced and renamed over path, then the folder is
// synced. writeContent writes to the descriptor; when it fails, or anything
// after it, nothing is renamed, the temporary file is removed and path is left
// as it was. The file keeps its permissions, or takes mode when one is given; a
// new file gets the usual ones of the process. A symbolic link stays: the file
// it points to is replaced. A file that may not be written is not replaced.
bool replaceFile(const QString& path, const std::function<bool(int fd)>& writeContent,
                 std::optional<mode_t> mode = std::nullopt);
bool replaceFile(const QString& path, QByteArrayView data, std::optional<mode_t> mode = std::nullopt);

// Creates path with data, whole or not at all: a file already there is left
// alone and is a failure.
bool createFile(const QString& path, QByteArrayView data);

// Appends data to an existing file and syncs it. When anything fails the file
// is cut back to its length before, so it never keeps part of the data.
bool appendToFile(const QString& path, QByteArrayView data);

// Cuts an existing file to length and syncs it.
bool truncateFile(const QString& path, qint64 length);

// Removes path and syncs its folder; a missing file is no error.
bool removeFile(const QString& path);

// Whether name (no folder) is one of the temporary files an update of the
// file named target leaves behind when it is cut off: "." + target + ".XXXXXX"
// (six letters or digits), or the visible form older versions left, unless its
// six characters look like a word a person chose.
bool isLeftoverOf(const QString& name, const QString& target);

// Removes the temporary files of updates of path that were cut off. Only
// ordinary files are touched. False when one stays.
bool removeLeftovers(const QString& path);

} // namespace durable
