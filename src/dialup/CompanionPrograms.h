#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "config/ConnectionProfile.h"

// A program started with a connection: its process (0 when none could be
// had, e.g. a document handed to the desktop) and whether to end it with the
// connection.
struct TStartedProgram
{
    qint64 Pid = 0;
    bool CloseAtEnd = false;
};

// The companion programs of the connections: started through the ShellLauncher
// with their parameters split as a shell would, in their own folder; a file
// that is no program is opened as a document.
class CompanionPrograms
{
public:
    // Starts the profile's programs of the moment (0 at dialling, 1 after
    // login) in order. Returns a German message for each program file that is
    // missing or cannot be run; the others are started all the same.
    QStringList start(const TConnectionProfile& profile, int moment);

    // Ends every program started with the close flag and forgets all.
    void closeAll();

    const std::vector<TStartedProgram>& StartedPrograms() const { return m_started; }

private:
    std::vector<TStartedProgram> m_started;
};
