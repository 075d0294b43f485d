#pragma once

#include <functional>

#include <QString>

#include "dialup/SimState.h"

// The simulated service's state file, shared by the program and any number of
// taktomat-dialsim processes. Readers take no lock: every change is made under
// the lock file beside it (FILE.lock) and replaces the file in one rename, so a
// reader always sees a whole old or a whole new file.
namespace simfile {

enum class Outcome
{
    Ok,
    Missing,
    Damaged, // unreadable, or not a state file
    Locked,  // another process held the lock too long
    WriteFailed,
    Refused // the change itself gave up; its message stands
};

struct ReadResult
{
    Outcome outcome = Outcome::Ok;
    SimState state;
    QString message; // German, for the user, when the outcome is not Ok
};

ReadResult read(const QString& path);

// Reads the file under its lock, settles the connections that are due, hands
// the state to change and writes the result. change returns false (with a
// German message in *message) to leave the file as it was. A missing file is
// an error unless createIfMissing, when change starts from an empty state; a
// damaged one is always an error and is never overwritten.
using Change = std::function<bool(SimState& state, QString* message)>;
Outcome update(const QString& path, qint64 nowMs, const Change& change, QString* message,
               bool createIfMissing = false);

// Replaces the whole file under its lock, damaged or not.
Outcome replace(const QString& path, const SimState& state, QString* message);

} // namespace simfile
