#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "crash/FileOpRecorder.h"

// Every state a power cut could leave after some of an update's operations:
// each prefix of the operations, with each operation not yet made durable by a
// later sync either kept or lost (written data not synced in its file, a
// create, rename, link or unlink not synced in its folder), and such a write
// also torn, only its first half on the disk.
namespace crash {

// What the next start makes of a folder, as one comparable value.
using Reader = std::function<QByteArray(const QString& folder)>;

struct Exploration
{
    int operations = 0;
    int states = 0;         // states explored
    int distinctStates = 0; // different folders among them
    QStringList failures;   // states whose reading is neither the old nor the new one
    QString unrecorded;     // set when the recorded operations do not end where the update did
};

// Runs update on the folder (which holds the old state), records its
// operations, then builds every crash state in a scratch folder and reads each
// with reader. A state passes when its reading equals that of the old or the
// new folder; once every operation has been made, only the new one passes, as
// an update that has returned is done.
Exploration explore(const QString& folder, const std::function<void()>& update, const Reader& reader);

// The folder's files, names and bytes, in one value.
QByteArray folderContents(const QString& folder);

} // namespace crash
